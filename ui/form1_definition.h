// The definition of the main window Form1: its properties and its 22 controls.
#pragma once

#include "platform/form_definition.h"

namespace integrale {

const TFormDefinition& Form1Definition();

}  // namespace integrale
