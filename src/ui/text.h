// Forwards to text/text.h, where the code-page-437 text helpers now live, for the sources that
// still include it from here.
#pragma once

#include "text/text.h"
