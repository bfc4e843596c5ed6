#include "resources/QvResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope, so it must be used
// outside any namespace.
void QvInitResources() {
    Q_INIT_RESOURCE(quorvane);
}
