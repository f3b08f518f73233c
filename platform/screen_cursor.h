// TScreenCursor: one cursor over every window of the program for as long as it lives, whatever
// cursor the control under the pointer has of its own.
#pragma once

#include "platform/cursor.h"

namespace integrale {

class TScreenCursor {
 public:
  // Shows the cursor at once, also when the work that follows keeps the event loop from running.
  explicit TScreenCursor(TCursor cursor);
  TScreenCursor(const TScreenCursor&) = delete;
  TScreenCursor& operator=(const TScreenCursor&) = delete;
  // Gives each control its own cursor back.
  ~TScreenCursor();
};

}  // namespace integrale
