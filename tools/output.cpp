/*
 * Pushes bytes through write until none are left, and turns errno values into Italian messages.
 * Both report functions end in one line on standard error: ReportSystemError appends the reason
 * from SystemReasonText and hands over to ReportProblem, which writes through WriteAll.
 */
#include "tools/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace integrale {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      // EINTR means a signal arrived before any byte was taken, so text is unchanged and the same
      // bytes are offered again.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // write may take only part of the text: of 10 bytes offered and 4 taken, the next turn offers
    // the remaining 6.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string SystemReasonText(int error_number, FileUse use) {
  switch (error_number) {
    case ENOENT:
      return use == FileUse::kRead ? "il file non esiste" : "la cartella non esiste";
    case ENOTDIR:
      return "una parte del percorso non è una cartella";
    case EACCES:
    case EPERM:
      return "permesso negato";
    case EISDIR:
      return "è una cartella";
    case EROFS:
      return "il file system è di sola lettura";
    case ENOSPC:
      return "spazio esaurito sul disco";
    case EDQUOT:
      return "quota del disco superata";
    case EFBIG:
      return "file troppo grande";
    case EEXIST:
      return "il file esiste già";
    case ENAMETOOLONG:
      return "nome troppo lungo";
    case ELOOP:
      return "troppi collegamenti simbolici";
    case EMFILE:
    case ENFILE:
      return "troppi file aperti";
    case EIO:
      return "errore di ingresso/uscita del dispositivo";
    case EPIPE:
      return "chi legge ha chiuso la pipe";
    case EBADF:
      return "il descrittore non è aperto";
    default:
      break;
  }
  // strerrorname_np, a glibc extension, returns null for a number it does not know; the number is
  // printed then, since a std::string cannot be built from null.
  const char* name = strerrorname_np(error_number);
  return "errore di sistema " +
         (name != nullptr ? std::string(name) : std::to_string(error_number));
}

void ReportSystemError(std::string_view what, int error_number, FileUse use) {
  ReportProblem(std::string(what) + ": " + SystemReasonText(error_number, use));
}

void ReportProblem(std::string_view reason) {
  std::string line = "integrale-cli: ";
  line += reason;
  line += '\n';
  // Nothing more can be done when standard error itself refuses.
  static_cast<void>(WriteAll(STDERR_FILENO, line));
}

}  // namespace integrale
