// A printing module built for another interface version: its entry point
// refuses every version it is asked for, as a module left over from another
// release of the program would refuse this one's.

#include "platform/print/IPrinting.h"

extern "C" __attribute__((visibility("default"))) IPrinting* QvCreatePrinting(int) {
    return nullptr;
}
