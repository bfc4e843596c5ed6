/*
 * Hands out one shared identity object, built on the first call; its values are matched to
 * CAppIdentity's fields by position.
 */
#include "ui/QuorvaneIdentity.h"

const CAppIdentity& QuorvaneIdentity() {
    static const CAppIdentity s_identity{"quorvane",
                                         "QUORVANE.INI",
                                         "application/x-quorvane-",
                                         "quorvane-qt-",
                                         TextRef(TextId::appTitle),
                                         "quorvane"};
    return s_identity;
}
