#pragma once
// Command routing. A command id (a menu item, a toolbar button, a shortcut
// key) goes to the view, then the document, then the frame, then the
// application; the first object whose message map carries the id handles it.
// The same route answers the enable and check state of each command when the
// program is idle (CCmdUI), so menus and toolbar always agree.

#include <functional>
#include <map>

// The state of one command, collected on the route while the program is idle.
class CCmdUI {
public:
    explicit CCmdUI(int nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool bOn = true) { m_bEnabled = bOn; }
    // 0: no check mark, 1: check mark.
    virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }

    int m_nID;
    bool m_bEnabled = false; // a command that nobody handles stays disabled
    int m_nCheck = -1;       // -1: nobody set a check state
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Without pCmdUI: runs the handler of nID and returns true, or returns
    // false when this object has none. With pCmdUI: fills in the state
    // (through the update handler, or enabled when only a command handler
    // exists) and returns true, or returns false when this object has
    // neither. Routing classes override it to pass the id on.
    virtual bool OnCmdMsg(int nID, CCmdUI* pCmdUI);

protected:
    // Message-map entries, made in the constructor; a derived class's entry
    // replaces its base's for the same id.
    template <class T> void MapCommand(int nID, void (T::*pfn)()) {
        T* self = static_cast<T*>(this);
        m_map[nID].command = [self, pfn](int) { (self->*pfn)(); };
    }
    template <class T> void MapCommandRange(int nFirst, int nLast, void (T::*pfn)(int)) {
        T* self = static_cast<T*>(this);
        for (int id = nFirst; id <= nLast; ++id)
            m_map[id].command = [self, pfn](int nID) { (self->*pfn)(nID); };
    }
    template <class T> void MapUpdate(int nID, void (T::*pfn)(CCmdUI*)) {
        T* self = static_cast<T*>(this);
        m_map[nID].update = [self, pfn](CCmdUI* pCmdUI) { (self->*pfn)(pCmdUI); };
    }
    template <class T> void MapUpdateRange(int nFirst, int nLast, void (T::*pfn)(CCmdUI*)) {
        for (int id = nFirst; id <= nLast; ++id)
            MapUpdate(id, pfn);
    }

private:
    struct Entry {
        std::function<void(int)> command;
        std::function<void(CCmdUI*)> update;
    };
    std::map<int, Entry> m_map;
};
