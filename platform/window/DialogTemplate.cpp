/*
 * Maps resource ids to templates, storing pointers and no copies; registering an id again replaces
 * its entry.
 */
#include "platform/window/DialogTemplate.h"

#include <map>

namespace {

// Created on first use, so static objects can register whatever order they are initialized in.
std::map<int, const DialogTemplate*>& Templates() {
    static std::map<int, const DialogTemplate*> s_templates;
    return s_templates;
}

} // namespace

void AfxRegisterDialogTemplate(int nIDTemplate, const DialogTemplate& tmpl) {
    Templates()[nIDTemplate] = &tmpl;
}

const DialogTemplate* AfxFindDialogTemplate(int nIDTemplate) {
    auto it = Templates().find(nIDTemplate);
    return it == Templates().end() ? nullptr : it->second;
}
