#include "ui/CQuorvaneView.h"
