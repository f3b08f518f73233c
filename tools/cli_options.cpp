#include "tools/cli_options.h"

#include <cstddef>
#include <string_view>

namespace integrale {

namespace {

// The options that take a value: their short and long names, and where the value goes.
struct ValueOption {
  const char* short_name;  // nullptr when there is none
  const char* long_name;
  std::string CaseInput::*field;  // nullptr for --tabella and --grafico
};

constexpr ValueOption kValueOptions[] = {
    {"-f", "--funzione", &CaseInput::choice}, {"-n", "--esponente", &CaseInput::exponent},
    {"-a", "--a", &CaseInput::lower},         {"-b", "--b", &CaseInput::upper},
    {"-N", "--passi", &CaseInput::steps},     {nullptr, "--tabella", nullptr},
    {nullptr, "--grafico", nullptr},
};

// K of --tabella: decimal digits only, 0 to kMaxDoublings.
int ParseDoublings(const std::string& text) {
  if (text.empty() || text.size() > 2) {
    throw UsageError{"--tabella vuole un numero di raddoppi da 0 a 30, non '" + text + "'"};
  }
  int k = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      throw UsageError{"--tabella vuole un numero di raddoppi da 0 a 30, non '" + text + "'"};
    }
    k = k * 10 + (c - '0');
  }
  if (k > kMaxDoublings) {
    throw UsageError{"--tabella vuole un numero di raddoppi da 0 a 30, non '" + text + "'"};
  }
  return k;
}

// Splits "--name=value" and "-xvalue"; the value is then attached.
bool SplitAttached(std::string_view argument, const ValueOption& option, std::string& value) {
  const std::string_view long_name = option.long_name;
  if (argument.size() > long_name.size() && argument.substr(0, long_name.size()) == long_name &&
      argument[long_name.size()] == '=') {
    value = std::string(argument.substr(long_name.size() + 1));
    return true;
  }
  if (option.short_name != nullptr) {
    const std::string_view short_name = option.short_name;
    if (argument.size() > short_name.size() &&
        argument.substr(0, short_name.size()) == short_name) {
      value = std::string(argument.substr(short_name.size()));
      return true;
    }
  }
  return false;
}

bool IsNamed(std::string_view argument, const ValueOption& option) {
  return argument == option.long_name ||
         (option.short_name != nullptr && argument == option.short_name);
}

void Store(CliOptions& options, const ValueOption& option, std::string value, bool& table) {
  if (option.field != nullptr) {
    options.input.*option.field = std::move(value);
  } else if (std::string_view(option.long_name) == "--tabella") {
    options.doublings = ParseDoublings(value);
    table = true;
  } else {
    if (value.empty()) {
      throw UsageError{"--grafico vuole il nome di un file"};
    }
    options.picture = std::move(value);
  }
}

// Takes one value option at arguments[i], with its value attached or in the next argument.
bool TakeValueOption(const std::vector<std::string>& arguments, std::size_t& i, CliOptions& options,
                     bool& table, bool& any_field) {
  const std::string& argument = arguments[i];
  for (const ValueOption& option : kValueOptions) {
    std::string value;
    if (IsNamed(argument, option)) {
      if (i + 1 >= arguments.size()) {
        throw UsageError{"manca il valore di " + argument};
      }
      value = arguments[++i];
    } else if (!SplitAttached(argument, option, value)) {
      continue;
    }
    any_field = any_field || option.field != nullptr;
    Store(options, option, std::move(value), table);
    return true;
  }
  return false;
}

void CheckCombination(const CliOptions& options, bool batch, bool table, bool any_field) {
  if (batch && (any_field || table || options.picture)) {
    throw UsageError{"--batch legge i casi dallo standard input: non vuole altre opzioni"};
  }
  if (options.tab_separated && !table) {
    throw UsageError{"--tsv vale solo con --tabella"};
  }
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  CliOptions options;
  bool batch = false;
  bool table = false;
  bool any_field = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.job = CliJob::Help;
      return options;
    }
    if (argument == "--version") {
      options.job = CliJob::Version;
      return options;
    }
    if (argument == "--batch") {
      batch = true;
    } else if (argument == "--tsv") {
      options.tab_separated = true;
    } else if (!TakeValueOption(arguments, i, options, table, any_field)) {
      throw UsageError{argument.size() > 1 && argument[0] == '-'
                           ? "opzione sconosciuta: " + argument
                           : "argomento inatteso: " + argument};
    }
  }
  CheckCombination(options, batch, table, any_field);
  if (batch) {
    options.job = CliJob::Batch;
  } else if (table) {
    options.job = CliJob::Table;
  }
  return options;
}

const char* UsageText() {
  return "uso: integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B [-N PASSI]\n"
         "                  [--tabella K [--tsv]] [--grafico FILE.svg]\n"
         "     integrale-cli --batch < CASI\n"
         "Per l'aiuto completo: integrale-cli --help\n";
}

const char* HelpText() {
  return "uso: integrale-cli [-f SCELTA] [-n ESPONENTE] -a A -b B [-N PASSI]\n"
         "                  [--tabella K [--tsv]] [--grafico FILE.svg]\n"
         "     integrale-cli --batch < CASI\n"
         "\n"
         "Calcola l'integrale definito di una delle cinque funzioni di INTEGRALE con la\n"
         "formula dei trapezi (chiusa), quella dei punti medi (aperta) e la loro\n"
         "combinazione, la formula di Cavalieri-Simpson, esattamente come la finestra.\n"
         "\n"
         "Campi (ogni valore e' il testo del campo della finestra, preso alla lettera):\n"
         "  -f, --funzione SCELTA    funzione da 1 a 5 (vuoto: 1)\n"
         "                           [1] Sqrt(4-x*x), [2] Sen(x)/x, [3] Exp(-x^2),\n"
         "                           [4] ArcTang(x)/Log(2+x^2), [5] x^n\n"
         "  -n, --esponente N        esponente intero di x^n (vuoto: 0)\n"
         "  -a, --a A                estremo inferiore (obbligatorio)\n"
         "  -b, --b B                estremo superiore (obbligatorio)\n"
         "  -N, --passi PASSI        numero di passi (vuoto: 4)\n"
         "\n"
         "Lavori:\n"
         "      --batch              legge un caso per riga dallo standard input (scelta,\n"
         "                           esponente, a, b, N separati da tabulazioni) e scrive\n"
         "                           per ogni caso i tre risultati separati da tabulazioni\n"
         "                           o il testo dell'errore\n"
         "      --tabella K          tabella di convergenza per N, 2N, ..., 2^K N (K da 0 a 30)\n"
         "      --tsv                la tabella separata da tabulazioni, per i fogli di calcolo\n"
         "      --grafico FILE.svg   disegna la funzione e le due formule, o con --tabella\n"
         "                           gli errori in scala logaritmica\n"
         "  -h, --help               mostra questo aiuto\n"
         "      --version            mostra la versione\n"
         "\n"
         "Codici di uscita: 0 riuscito, 1 errore di calcolo o di ingresso/uscita,\n"
         "2 riga di comando errata.\n";
}

}  // namespace integrale
