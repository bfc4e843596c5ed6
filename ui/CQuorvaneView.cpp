#include "CQuorvaneView.h"
