"""Runs the examples of integrale-cli's manual page and of the README's section on it, and
compares what each command writes, standard output and standard error together, with the text
printed below it. The README's pictures must be what its commands draw.

Usage: doc_examples.py INTEGRALE_CLI SOURCE_DIR
An example is a line "$ COMMAND" followed by the lines it writes, in the code blocks of the
README's integrale-cli section and in the .nf block of the manual's ESEMPI. The manual writes a
backslash "\\e", as groff wants it, and a tab of the output as a tab character under the
block's tab stops (.ta), so that man shows the columns: groff's "\\t" would print nothing there.
"""

import os
import re
import subprocess
import sys
import tempfile


def examples(lines):
    """(command, expected output) pairs from the lines of one block."""
    found = []
    for line in lines:
        if line.startswith("$ "):
            found.append([line[2:], []])
        elif found:
            found[-1][1].append(line)
    return [(command, "".join(l + "\n" for l in output)) for command, output in found]


def readme_examples(text):
    section = text.split("## From the command line: `integrale-cli`", 1)[1].split("\n## ", 1)[0]
    found = []
    for block in re.findall(r"```sh\n(.*?)```", section, re.S):
        for command, output in examples(block.splitlines()):
            found.append((command, output.replace("\\t", "\t")))
    return found


def manual_examples(text):
    section = text.split(".SH ESEMPI", 1)[1].split("\n.SH ", 1)[0]
    block = section.split(".nf\n", 1)[1].split("\n.fi", 1)[0]
    lines = block.splitlines()
    if not any(line.startswith(".ta ") for line in lines):
        raise SystemExit("FAIL [manual]: the examples set no tab stops (.ta)")
    glued = [line for line in lines if not line.startswith("$ ") and "\\t" in line]
    if glued:
        raise SystemExit("FAIL [manual]: \\t prints nothing under man: %r" % glued[0])
    requests = [line for line in lines if line.startswith(".")]
    return [(command.replace("\\e", "\\"), output.replace("\\e", "\\"))
            for command, output in examples(line for line in lines if line not in requests)]


def main(cli, source):
    cli = os.path.abspath(cli)
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = readme_examples(f.read())
    with open(os.path.join(source, "tools", "integrale-cli.1"), encoding="utf-8") as f:
        manual = manual_examples(f.read())
    with tempfile.TemporaryDirectory() as work:
        return run(cli, source, readme, manual, work)


def run(cli, source, readme, manual, work):
    failures = 0
    os.mkdir(os.path.join(work, "docs"))
    environment = dict(os.environ, PATH=os.path.dirname(cli) + os.pathsep + os.environ["PATH"],
                       LC_ALL="C.UTF-8")
    for where, cases in (("README", readme), ("manual", manual)):
        if not cases:
            print("FAIL [%s]: no example found" % where)
            failures += 1
        for command, want in cases:
            got = subprocess.run(["bash", "-c", command], cwd=work, env=environment,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
            got = got.decode("utf-8", "replace")
            if got != want:
                print("FAIL [%s: %s]:\n--- want\n%s--- got\n%s" % (where, command, want, got))
                failures += 1
    for picture in re.findall(r"--grafico (docs/\S+\.svg)", "\n".join(c for c, _ in readme)):
        with open(os.path.join(work, picture), "rb") as drawn, \
                open(os.path.join(source, picture), "rb") as shown:
            if drawn.read() != shown.read():
                print("FAIL [README: %s]: the picture shown is not what the command draws"
                      % picture)
                failures += 1
    print("%d passed, %d failed" % (len(readme) + len(manual) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
