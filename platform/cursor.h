// The mouse cursors the window names.
#pragma once

namespace integrale {

enum class TCursor {
  crDefault,
  crHSplit,     // two-headed horizontal split arrow
  crHelp,       // arrow with a question mark
  crHourGlass,  // the program is busy and takes no input until it is done
};

}  // namespace integrale
