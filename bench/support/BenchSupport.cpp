#include "support/BenchMain.h"
