/*
 * Looks a command id up in the object's map, then runs its handler or fills in its state.
 */
#include "platform/window/CCmdTarget.h"

bool CCmdTarget::OnCmdMsg(int nID, CCmdUI* pCmdUI) {
    auto it = m_map.find(nID);
    if (it == m_map.end())
        return false;
    const Entry& entry = it->second;
    if (pCmdUI) {
        // An update handler decides alone; a command handler beside it does not enable the item.
        if (entry.update) {
            entry.update(pCmdUI);
            return true;
        }
        if (entry.command) {
            pCmdUI->Enable(true);
            return true;
        }
        return false;
    }
    if (!entry.command)
        return false;
    // The handler may replace this object's map entries; run a copy.
    auto command = entry.command;
    command(nID);
    return true;
}
