/*
 * Turns the program's arguments into a CliOptions or throws a UsageError, and composes the usage
 * and help texts. ParseCommandLine lets getopt_long walk the arguments and hands what it
 * recognises to Store, which keeps the value in CliOptions and notes in Seen what was given. After
 * the last option CheckCombination judges the set as a whole, so the order of the options does not
 * matter to it, and the limits are worked out after that. kOptionTable feeds getopt_long, Store
 * and the refusals alike, while the help joins fixed text with lists drawn from the engine's
 * tables.
 */
#include "tools/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/real.h"
#include "engine/expression_operations.h"
#include "engine/integrand_choices.h"
#include "engine/thread_budget.h"
#include "numtext/number_text.h"
#include "tools/limit_value.h"
#include "tools/node_words.h"

namespace integrale {

namespace {

// The codes of the options without a short name, beyond every character.
enum LongOnly : int {
  // getopt_long returns these through the same int as the letters, ':' and '?', so a new code goes
  // after this one, where it cannot collide with them.
  kBatch = 256,
  kTable,
  kTabSeparated,
  kPicture,
  kExact,
  kJson,
  kExpressionLines,
  kNodes,
  kAdaptive,
  kTolerance,
  kTruthBudget,
  kVersion,
};

// Every option once: its long name, its code (the short name where it has one), whether it takes
// a value, and the field that value fills (nullptr for the options that are no field).
struct OptionDescription {
  const char* long_name;
  int code;
  bool takes_value;
  // Store applies this pointer to options.input, so a row with a field needs no case in the switch
  // there, and a row with nullptr does.
  std::string CaseInput::*field;
};

// The size is written by hand and must equal the number of rows: a spare row would have a null
// long_name, which RefusedOption reads as text. A row with a short letter needs the same letter in
// kShortOptions, followed by ':' when it takes a value.
constexpr std::array<OptionDescription, 20> kOptionTable = {{
    {"funzione", 'f', true, &CaseInput::choice},
    {"esponente", 'n', true, &CaseInput::exponent},
    {"espressione", 'e', true, nullptr},
    {"a", 'a', true, &CaseInput::lower},
    {"b", 'b', true, &CaseInput::upper},
    {"passi", 'N', true, &CaseInput::steps},
    {"batch", kBatch, false, nullptr},
    {"espressioni", kExpressionLines, false, nullptr},
    {"tabella", kTable, true, nullptr},
    {"limite-esatto", kTruthBudget, true, nullptr},
    {"tsv", kTabSeparated, false, nullptr},
    {"grafico", kPicture, true, nullptr},
    {"esatto", kExact, false, nullptr},
    {"json", kJson, false, nullptr},
    {"nodi", kNodes, true, nullptr},
    {"adattiva", kAdaptive, false, nullptr},
    {"tolleranza", kTolerance, true, nullptr},
    {"thread", 'j', true, nullptr},
    {"help", 'h', false, nullptr},
    {"version", kVersion, false, nullptr},
}};

// The leading ':' makes getopt_long tell a missing value (':') from an unknown option ('?'),
// and keeps it quiet: the messages are ours, in Italian.
constexpr const char* kShortOptions = ":f:n:e:a:b:N:j:h";

// Codes are unique in the table, so the first match is the only one; nullptr means that no row has
// the code.
const OptionDescription* Described(int code) {
  for (const OptionDescription& option : kOptionTable) {
    if (option.code == code) {
      return &option;
    }
  }
  return nullptr;
}

// getopt_long says '?' alike for an unknown, an ambiguous and an over-valued long option: the
// argument itself tells them apart.
std::string RefusedOption(std::string_view argument, int short_code) {
  if (argument.substr(0, 2) != "--") {
    return "opzione sconosciuta: -" + std::string(1, static_cast<char>(short_code));
  }
  // With "--tab=3" the '=' stands at 5, and 5 - 2 leaves the three letters "tab". Without '=' find
  // gives npos, and substr cuts the huge length to the end of the text.
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string matches;
  int count = 0;
  for (const OptionDescription& option : kOptionTable) {
    const std::string_view long_name = option.long_name;
    // getopt_long accepts a full name, so one that is refused all the same can only have come with
    // "=value" for an option that takes none, as in "--batch=1".
    if (long_name == name) {
      return "--" + std::string(long_name) + " non vuole un valore";
    }
    // The same prefix rule by which getopt_long expands abbreviations: "--esp" collects
    // --esponente, --espressione and --espressioni, in the table's order.
    if (long_name.substr(0, name.size()) == name) {
      matches += (count++ == 0 ? "--" : ", --") + std::string(long_name);
    }
  }
  if (count > 1) {
    return "opzione ambigua: --" + std::string(name) + " (può essere " + matches + ")";
  }
  // A single match would have been accepted as an abbreviation, so here too the value is at fault:
  // "--vers=1" is answered with the full name --version.
  if (count == 1) {
    return matches + " non vuole un valore";
  }
  return "opzione sconosciuta: " + std::string(argument.substr(0, argument.find('=')));
}

// Decimal digits only, no more of them than `most` has, from least to most; else the refusal.
int ParseCount(const std::string& text, int least, int most, const std::string& refusal) {
  // The length is checked before any arithmetic, so that count cannot overflow: a `most` of 30
  // lets two digits through, at most 99. Leading zeros count as digits, so "05" is 5 but "005" is
  // refused.
  if (text.empty() || text.size() > std::to_string(most).size()) {
    throw UsageError{refusal};
  }
  int count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      throw UsageError{refusal};
    }
    count = count * 10 + (c - '0');
  }
  // The length alone lets "31" to "99" pass for a `most` of 30; the range is settled here.
  if (count < least || count > most) {
    throw UsageError{refusal};
  }
  return count;
}

// K of --tabella, 0 to kMaxDoublings.
int ParseDoublings(const std::string& text) {
  // The 30 in the message is written out, so it has to change together with kMaxDoublings.
  return ParseCount(text, 0, kMaxDoublings,
                    "--tabella vuole un numero di raddoppi da 0 a 30, non «" + text + "»");
}

// N of -j, 1 to kMostThreads.
unsigned ParseThreads(const std::string& text) {
  const auto most = static_cast<int>(kMostThreads);
  return static_cast<unsigned>(ParseCount(
      text, 1, most,
      "-j vuole un numero di thread da 1 a " + std::to_string(most) + ", non «" + text + "»"));
}

// The seconds of --limite-esatto: digits with an optional fraction after ".", more than 0 and at
// most kMostTruthSeconds; the fraction counts to the nanosecond, and what is finer is dropped.
std::chrono::nanoseconds ParseTruthBudget(const std::string& text) {
  const std::string refusal = "--limite-esatto vuole un numero di secondi maggiore di 0 e al più " +
                              std::to_string(kMostTruthSeconds) + ", non «" + text + "»";
  // "0.5" splits into "0" and "5"; without a point substr takes the whole text and the fraction
  // stays empty.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // True for an empty text as well, which is why the test below asks about emptiness separately:
  // ".5" is accepted, while "", "." and "5." are refused.
  const auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction) ||
      (point != std::string::npos && fraction.empty())) {
    throw UsageError{refusal};
  }
  // Zeros in front are skipped before the length is judged, unlike in ParseCount, so "0086400" is
  // still a day. For "000" the search finds nothing, and min turns npos into the size, leaving no
  // digits and the value 0.
  const std::size_t leading = std::min(whole.find_first_not_of('0'), whole.size());
  // At most five digits remain, so even 99999 seconds, about 10^14 nanoseconds, fit the 64-bit sum
  // before the exact limit is tested.
  if (whole.size() - leading > std::to_string(kMostTruthSeconds).size()) {
    throw UsageError{refusal};
  }
  std::int64_t nanoseconds = 0;
  for (const char c : whole.substr(leading)) {
    nanoseconds = nanoseconds * 10 + (c - '0');
  }
  nanoseconds *= 1'000'000'000;
  // The first decimal is worth 100,000,000 ns and each further one a tenth of that: "0.25" adds
  // 200,000,000 and 50,000,000. After the ninth digit unit becomes 0 and ends the loop, which is
  // how finer digits are dropped.
  std::int64_t unit = 100'000'000;
  for (std::size_t i = 0; i < fraction.size() && unit > 0; ++i, unit /= 10) {
    nanoseconds += (fraction[i] - '0') * unit;
  }
  const std::chrono::nanoseconds budget(nanoseconds);
  // Tested on the finished sum, because the fraction can decide: "86400" passes and "86400.5" does
  // not, and "0.0000000001" has shrunk to 0 and is refused.
  if (budget <= std::chrono::nanoseconds::zero() ||
      budget > std::chrono::seconds(kMostTruthSeconds)) {
    throw UsageError{refusal};
  }
  return budget;
}

// The value of --nodi: a whole word, as the help writes it.
NodePlacement ParseNodes(const std::string& text) {
  const std::optional<NodePlacement> nodes = NodesOfWord(text);
  if (!nodes) {
    throw UsageError{"--nodi vuole «esatti» o «passo», non «" + text + "»"};
  }
  return *nodes;
}

// T of --tolleranza: a number as an expression writes it, "." the mark whatever the locale, as
// scripts write it; above zero and finite.
Real ParseTolerance(const std::string& text) {
  const std::string refusal = "--tolleranza vuole un numero positivo e finito, non «" + text + "»";
  Real tolerance = 0;
  try {
    // The number reader reports a bad text with its own Exception; it is turned into a UsageError
    // so that this option fails in the same way as the others.
    tolerance = ParseRealTextWithMark(text, '.');
  } catch (const Exception&) {
    throw UsageError{refusal};
  }
  // Written as a negated comparison so that a NaN, for which every ordering is false, is refused
  // too.
  if (!(tolerance > 0) || !std::isfinite(tolerance)) {
    throw UsageError{refusal};
  }
  return tolerance;
}

// What was seen besides the values, for the checks of the combination.
struct Seen {
  bool batch = false;
  // Needed beside options.doublings, because "--tabella 0" is legal and leaves that at its default
  // of 0.
  bool table = false;
  bool adaptive = false;
  bool tolerance = false;
  bool steps = false;
  bool nodes = false;
  bool truth_budget = false;
  // Raised by -f, -n, -e, -a, -b and -N, the options that --batch excludes as fields; --nodi does
  // not raise it and may go with --batch.
  bool any_field = false;
  bool choice_or_exponent = false;
  // Records that -a was given, not that it has text: with an empty value the flag is up, and the
  // text goes on to ConstantLimit instead of being reported as a missing option.
  bool lower = false;
  bool upper = false;
};

// Fills the fields through the table's member pointer and the rest through the switch. The value
// is null for an option that takes none, so a case may read it only if its row has takes_value. A
// repeated option overwrites the earlier value, but every occurrence is parsed, so a malformed one
// is refused even when a good one follows.
void Store(CliOptions& options, Seen& seen, int code, const char* value) {
  const OptionDescription* option = Described(code);
  if (option != nullptr && option->field != nullptr) {
    options.input.*option->field = value;
    seen.any_field = true;
    seen.choice_or_exponent = seen.choice_or_exponent || code == 'f' || code == 'n';
    seen.lower = seen.lower || code == 'a';
    seen.upper = seen.upper || code == 'b';
    seen.steps = seen.steps || code == 'N';
    return;
  }
  switch (code) {
    case 'e':
      // The text is the integrand's, taken verbatim: only the compiler reads it.
      options.input.expression = value;
      seen.any_field = true;
      break;
    case kBatch:
      seen.batch = true;
      break;
    case kExpressionLines:
      options.expression_lines = true;
      break;
    case kTable:
      options.doublings = ParseDoublings(value);
      seen.table = true;
      break;
    case kTruthBudget:
      options.truth_budget = ParseTruthBudget(value);
      seen.truth_budget = true;
      break;
    case kTabSeparated:
      options.tab_separated = true;
      break;
    case kPicture:
      // An empty argument counts as a value for getopt_long, so "--grafico=" gets this far and has
      // to be caught here.
      if (*value == '\0') {
        throw UsageError{"--grafico vuole il nome di un file"};
      }
      options.picture = value;
      break;
    case kExact:
      options.exact = true;
      break;
    case kJson:
      options.json = true;
      break;
    case kNodes:
      options.input.nodes = ParseNodes(value);
      seen.nodes = true;
      break;
    case kAdaptive:
      seen.adaptive = true;
      break;
    case kTolerance:
      options.tolerance.relative = ParseTolerance(value);
      seen.tolerance = true;
      break;
    case 'j':
      options.threads = ParseThreads(value);
      break;
    // No row of the table ends here: 'h' and kVersion return from ParseCommandLine before Store is
    // called.
    default:
      break;
  }
}

// --adattiva integrates once, to a tolerance: none of the rules' steps, nodes, tables or pictures.
void CheckAdaptive(const CliOptions& options, const Seen& seen) {
  if (seen.tolerance && !seen.adaptive) {
    throw UsageError{"--tolleranza vale solo con --adattiva"};
  }
  if (!seen.adaptive) {
    return;
  }
  // The order here, not that of the command line, decides which conflict is named: "-N 8 --batch
  // --adattiva" complains of --batch. Options outside the list, such as -e, --esatto, --json and
  // -j, go with --adattiva.
  const std::pair<bool, const char*> others[] = {{seen.batch, "--batch"},
                                                 {seen.table, "--tabella"},
                                                 {options.picture.has_value(), "--grafico"},
                                                 {seen.nodes, "--nodi"},
                                                 {seen.steps, "-N"}};
  for (const auto& [given, name] : others) {
    if (given) {
      throw UsageError{"--adattiva non va con " + std::string(name)};
    }
  }
}

// The first broken rule throws, so the order of the tests chooses the message. Once the first two
// have passed, at most one of --batch, --tabella and --adattiva is left, on which the choice of
// the job in ParseCommandLine relies.
void CheckCombination(const CliOptions& options, const Seen& seen) {
  CheckAdaptive(options, seen);
  if (seen.batch && (seen.any_field || seen.table || options.picture)) {
    throw UsageError{
        "--batch legge i casi dai file o dallo standard input: non vuole -f, -n, -e, -a, "
        "-b, -N, --tabella né --grafico"};
  }
  // Judged by what was given and not by the texts, so an empty -f beside -e is refused as well.
  if (options.input.expression && seen.choice_or_exponent) {
    throw UsageError{"-e (--espressione) prende il posto di -f e -n: non vanno insieme"};
  }
  if (options.expression_lines && !seen.batch) {
    throw UsageError{"--espressioni vale solo con --batch"};
  }
  // Operands are file names for --batch and have no meaning elsewhere: "-a 0 -b 1 3" is refused
  // for its "3".
  if (!seen.batch && !options.batch_files.empty()) {
    throw UsageError{"argomento inatteso: " + options.batch_files.front()};
  }
  if (options.tab_separated && !seen.table) {
    throw UsageError{"--tsv vale solo con --tabella"};
  }
  // Only the table shows a true value.
  if (seen.truth_budget && !seen.table) {
    throw UsageError{"--limite-esatto vale solo con --tabella"};
  }
  if (options.json && !seen.table && !seen.batch && !seen.adaptive) {
    throw UsageError{"--json vale solo con --tabella, --batch o --adattiva"};
  }
  // By now --tsv implies --tabella, so the two would ask for the same table in two formats.
  if (options.json && options.tab_separated) {
    throw UsageError{"--json e --tsv non vanno insieme"};
  }
  // Without a limit the window can only say "'' is not a valid floating point value.", which
  // names no option: the help calls both limits obligatory, and so does the parser.
  if (!seen.batch && !seen.lower) {
    throw UsageError{"manca l'opzione -a (l'estremo inferiore)"};
  }
  if (!seen.batch && !seen.upper) {
    throw UsageError{"manca l'opzione -b (l'estremo superiore)"};
  }
}

// getopt_long's own table, built from the one above.
std::array<option, kOptionTable.size() + 1> GetoptTable() {
  // The braces zero the array, and the loop leaves its extra last element untouched: that all-zero
  // entry is how getopt_long finds the end of the table.
  std::array<option, kOptionTable.size() + 1> table{};
  for (std::size_t i = 0; i < kOptionTable.size(); ++i) {
    // The nullptr is the flag pointer; with it null getopt_long returns the code itself instead of
    // storing it and returning 0.
    table[i] = {kOptionTable[i].long_name,
                kOptionTable[i].takes_value ? required_argument : no_argument, nullptr,
                kOptionTable[i].code};
  }
  return table;
}

// The help's lines around the options -f and -e, whose lines list the five functions and those of
// an expression.
constexpr const char* kHelpBeforeChoices =
    "uso: integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B [-N PASSI] [--esatto]\n"
    "                  [--tabella K [--tsv | --json] [--limite-esatto SECONDI]]\n"
    "                  [--grafico FILE.svg] [-j N]\n"
    "     integrale-cli -e ESPRESSIONE -a A -b B [-N PASSI] [altre opzioni come sopra]\n"
    "     integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B --adattiva\n"
    "                  [--tolleranza T] [--esatto] [--json] (anche con -e ESPRESSIONE)\n"
    "     integrale-cli --batch [--espressioni] [--esatto] [--json] [-j N] [FILE...]\n"
    "\n"
    "Calcola l'integrale definito di una delle cinque funzioni di INTEGRALE, o di\n"
    "una funzione scritta come espressione, con la formula dei trapezi (chiusa),\n"
    "quella dei punti medi (aperta) e la loro combinazione, la formula di\n"
    "Cavalieri-Simpson, esattamente come la finestra.\n"
    "\n"
    "Campi (ogni valore è il testo del campo della finestra, preso alla lettera):\n";
// Ends with the line of -e, so that the wrapped words of ExpressionHelp follow directly beneath
// it.
constexpr const char* kHelpExponentAndExpression =
    "  -n, --esponente N        esponente intero di x^n (vuoto: 0)\n"
    "  -e, --espressione ESPR   la funzione come espressione in x, al posto di -f e -n:\n";
// The expression's description under the option -e, around the functions' names.
constexpr std::string_view kExpressionBeforeFunctions =
    "numeri con il punto (0.5, 1E-3), + - * / ^ ** e parentesi,";
// Starts without a comma, since ExpressionHelp adds one after the last function.
constexpr std::string_view kExpressionAfterFunctions = "pi ed e; per esempio \"exp(-x^2)\"";
// The limits 30 and 86400 are literals here and must follow kMaxDoublings and kMostTruthSeconds if
// those change.
constexpr const char* kHelpAfterExpression =
    "  -a, --a A                estremo inferiore (obbligatorio): un numero o\n"
    "                           un'espressione costante (pi, pi/2, 2*e, sqrt(2))\n"
    "  -b, --b B                estremo superiore (obbligatorio), come A\n"
    "  -N, --passi PASSI        numero di passi (vuoto: 4)\n"
    "\n"
    "Lavori:\n"
    "      --batch [FILE...]    legge un caso per riga dai file, uno dopo l'altro, o\n"
    "                           dallo standard input (senza file o per \"-\"): scelta,\n"
    "                           esponente, a, b, N separati da tabulazioni; scrive per\n"
    "                           ogni caso i tre risultati separati da tabulazioni o il\n"
    "                           testo dell'errore, appena è calcolato\n"
    "      --espressioni        con --batch ogni riga è espressione, a, b, N separati\n"
    "                           da tabulazioni\n"
    "      --tabella K          tabella di convergenza per N, 2N, ..., 2^K N (K da 0 a 30)\n"
    "      --limite-esatto SECONDI\n"
    "                           il tempo massimo del valore esatto della tabella, più\n"
    "                           di 0 e al più 86400 secondi (senza l'opzione 5):\n"
    "                           scaduto, la tabella scrive n.d. e lo dice sullo\n"
    "                           standard error\n"
    "      --tsv                la tabella separata da tabulazioni, per i fogli di calcolo\n"
    "      --grafico FILE.svg   disegna la funzione e le due formule, o con --tabella\n"
    "                           gli errori in scala logaritmica\n"
    "      --adattiva           l'integrale entro una tolleranza, con la stima\n"
    "                           dell'errore, senza valutare la funzione negli estremi;\n"
    "                           A e B possono essere inf, +inf, -inf (o infinito)\n"
    "      --tolleranza T       con --adattiva la tolleranza relativa, un numero con il\n"
    "                           punto maggiore di 0 (senza: 1E-18)\n"
    "\n"
    "Numeri:\n"
    "      --esatto             ogni numero con tutte le cifre che servono a rileggerne\n"
    "                           ogni bit (il più corto testo che torna allo stesso valore\n"
    "                           a 80 bit), con il punto come separatore decimale\n"
    "      --json               con --batch un oggetto JSON per riga, con --tabella un\n"
    "                           documento JSON; i numeri come testi esatti\n"
    "\n"
    "Nodi:\n"
    "      --nodi passo         i nodi come li cammina la finestra, x = x + h da a\n"
    "                           (così anche senza --nodi): gli stessi bit della finestra\n"
    "      --nodi esatti        ogni nodo posto dal suo indice, a + i (b - a)/N, e i\n"
    "                           valori sommati con compensazione: gli 80 bit rendono\n"
    "                           anche a N grandi, e ogni core aiuta anche con funzioni\n"
    "                           che costano poco; stessi bit con ogni numero di thread\n"
    "\n"
    "Thread:\n"
    "  -j, --thread N           al più N thread di calcolo insieme (da 1 a 256); senza\n"
    "                           -j decide INTEGRALE_THREADS, poi OMP_NUM_THREADS, poi i\n"
    "                           core su cui il processo può girare\n"
    "\n"
    "  -h, --help               mostra questo aiuto\n"
    "      --version            mostra la versione\n"
    "\n"
    "Le opzioni lunghe si possono abbreviare (--tab 3); \"--\" chiude le opzioni.\n"
    "Codici di uscita: 0 riuscito, 1 errore di calcolo o di ingresso/uscita,\n"
    "2 riga di comando errata.\n";

// The entries in lines under the descriptions' column, each line filled while it stays within 79
// columns.
std::string UnderDescriptions(const std::vector<std::string>& entries) {
  constexpr std::string_view kIndent = "                           ";
  constexpr std::size_t kWidth = 79;
  std::string text;
  std::string line(kIndent);
  for (const std::string& entry : entries) {
    // The 1 is the space before the entry. A line that holds nothing but the indent takes any
    // entry, so one too long for the width gets a line of its own, over-long but with no blank
    // line before it.
    if (line.size() > kIndent.size() && line.size() + 1 + entry.size() > kWidth) {
      text += line + "\n";
      line = kIndent;
    }
    line += (line.size() > kIndent.size() ? " " : "") + entry;
  }
  // The loop stores a line only when the next one begins, so the last is still pending here.
  return text + line + "\n";
}

// "  -f, --funzione SCELTA    funzione da 1 a 5 (vuoto: 1)", then the window's list of the
// functions under the descriptions' column.
std::string ChoicesHelp() {
  std::string text = "  -f, --funzione SCELTA    funzione da " + FormatIntegerText(kFirstChoice) +
                     " a " + FormatIntegerText(kLastChoice) + " (vuoto: 1)\n";
  std::vector<std::string> entries;
  entries.reserve(kIntegrandChoices.size());
  for (const IntegrandChoice& choice : kIntegrandChoices) {
    // The comma belongs to the entry, so wrapping cannot put it at the start of a line. It is left
    // out by number, which punctuates correctly as long as kLastChoice is the table's last row.
    entries.push_back(ChoiceListEntry(choice) + (choice.number == kLastChoice ? "" : ","));
  }
  return text + UnderDescriptions(entries);
}

// The words of a text, at its spaces.
void AddWords(std::string_view text, std::vector<std::string>& words) {
  for (std::size_t begin = 0; begin < text.size();) {
    // At the last word find gives npos and min makes it the size; begin then passes the end and
    // the loop stops. Two spaces in a row would yield an empty word.
    const std::size_t end = std::min(text.find(' ', begin), text.size());
    words.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

// The functions of an expression, from the engine's table (engine/expression_operations.h), in
// groups separated by commas: the names, the Italian ones, those with a note ("log (naturale)")
// and the window's: "sqrt sin ... abs, sen tg arcsen arccos arctg, log (naturale), Sqrt ...".
std::string FunctionsHelp() {
  std::string names;
  std::string aliases;
  std::string noted;
  std::string window;
  // Puts the separator in front of every name but a group's first, so no group ends with one.
  const auto add = [](std::string& group, std::string_view separator, std::string_view name) {
    group += std::string(group.empty() ? "" : separator) + std::string(name);
  };
  for (const OperationRow& row : kOperations) {
    // Other notations are not listed from the table; the operators stand by hand in
    // kExpressionBeforeFunctions.
    if (row.notation != Notation::kFunction) {
      continue;
    }
    add(names, " ", row.name);
    for (const std::string_view alias : row.aliases) {
      if (alias.empty()) {
        continue;
      }
      // The note belongs to the row, so all its aliases carry it. Such entries contain a space
      // themselves, hence the comma between them.
      if (row.alias_note.empty()) {
        add(aliases, " ", alias);
      } else {
        add(noted, ", ", std::string(alias) + " (" + std::string(row.alias_note) + ")");
      }
    }
    for (const std::string_view name : row.window_names) {
      if (!name.empty()) {
        add(window, " ", name);
      }
    }
  }
  // Added once, after all the names, and only to a group that has some: otherwise the remark alone
  // would make the group look filled and be printed.
  if (!window.empty()) {
    window += " (come nella finestra)";
  }
  std::string text = names;
  for (const std::string* group : {&aliases, &noted, &window}) {
    if (!group->empty()) {
      text += ", " + *group;
    }
  }
  return text;
}

// The option -e's description under the descriptions' column.
std::string ExpressionHelp() {
  // Everything is cut into words and filled again, so the line breaks adjust by themselves when
  // the engine's table gains a function.
  std::vector<std::string> words;
  AddWords(kExpressionBeforeFunctions, words);
  AddWords(FunctionsHelp() + ",", words);
  AddWords(kExpressionAfterFunctions, words);
  return kHelpExponentAndExpression + UnderDescriptions(words);
}

}  // namespace

// Help and version return as soon as they are met: later options are not read and neither the
// combination nor the limits are checked, though a faulty option before them still throws.
// getopt_long keeps its state in globals (optind, optarg, optopt), so two calls must not run at
// the same time.
CliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  // getopt_long wants a C argument vector that it may reorder; the texts stay ours.
  std::vector<std::string> texts = {"integrale-cli"};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  // By reference, because argv has to point into texts itself. From here on texts must not grow or
  // change, or argv and the optarg taken from it would dangle.
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  // Closes the vector as C expects of argv; argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());
  const auto table = GetoptTable();

  CliOptions options;
  Seen seen;
  optind = 0;  // 0, not 1: GNU getopt then starts afresh, also after an earlier parse
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, table.data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == 'h') {
      options.job = CliJob::Help;
      return options;
    }
    if (code == kVersion) {
      options.job = CliJob::Version;
      return options;
    }
    // The value can be missing only at the end of the arguments, and optind has already moved past
    // the option, so the element before it is the option as typed.
    if (code == ':') {
      throw UsageError{"manca il valore di " + std::string(argv[optind - 1])};
    }
    if (code == '?') {
      throw UsageError{RefusedOption(argv[optind - 1], optopt)};
    }
    Store(options, seen, code, optarg);
  }
  // GNU getopt_long moves operands behind the options, unless POSIXLY_CORRECT is set, so they
  // start at optind in their given order: "--batch uno --json due" leaves uno and due.
  for (int i = optind; i < argc; ++i) {
    options.batch_files.emplace_back(argv[i]);
  }
  // Has to come before the limits are evaluated, so that a missing -a or -b is reported by name.
  CheckCombination(options, seen);
  if (!seen.batch) {
    // With --batch the limits come from the lines, so there is nothing to evaluate yet. The last
    // argument tells ConstantLimit whether --adattiva is on, the mode for which the help admits
    // infinite limits.
    options.input.lower_value = ConstantLimit("-a", options.input.lower, seen.adaptive);
    options.input.upper_value = ConstantLimit("-b", options.input.upper, seen.adaptive);
  }
  // The three exclude one another after CheckCombination; with none of them the job stays
  // Calculate, also when --grafico is given.
  if (seen.batch) {
    options.job = CliJob::Batch;
  } else if (seen.table) {
    options.job = CliJob::Table;
  } else if (seen.adaptive) {
    options.job = CliJob::Adaptive;
  }
  return options;
}

// Repeats the synopsis at the head of kHelpBeforeChoices, so a change to one is due in the other.
const char* UsageText() {
  return "uso: integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B [-N PASSI] [--esatto]\n"
         "                  [--tabella K [--tsv | --json] [--limite-esatto SECONDI]]\n"
         "                  [--grafico FILE.svg] [-j N]\n"
         "     integrale-cli -e ESPRESSIONE -a A -b B [-N PASSI] [altre opzioni come sopra]\n"
         "     integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B --adattiva\n"
         "                  [--tolleranza T] [--esatto] [--json] (anche con -e ESPRESSIONE)\n"
         "     integrale-cli --batch [--espressioni] [--esatto] [--json] [-j N] [FILE...]\n"
         "Per l'aiuto completo: integrale-cli --help\n";
}

// Composed on the first call and kept for the rest of the program, so the reference stays valid;
// the language makes this initialisation happen once even with several threads.
const std::string& HelpText() {
  static const std::string text =
      std::string(kHelpBeforeChoices) + ChoicesHelp() + ExpressionHelp() + kHelpAfterExpression;
  return text;
}

}  // namespace integrale
