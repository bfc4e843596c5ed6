#pragma once
// The editor's identity on the framework: its settings file
// ($XDG_CONFIG_HOME/quorvane/QUORVANE.INI), its title, its clipboard formats
// (application/x-quorvane-bytes and -utf8) and the folder of Qt's settings
// for the run (quorvane-qt-XXXXXX) and its translations (:/i18n/quorvane_de.qm,
// quorvane_fr.qm).

#include "platform/window/CAppIdentity.h"

const CAppIdentity& QuorvaneIdentity();
