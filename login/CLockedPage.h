#pragma once
// One page of memory for a secret: locked in RAM where the system allows
// (so it is not swapped out), left out of core dumps, and zeroed in a child
// made by fork. The page is zeroed when the object ends.

#include <cstddef>

class CLockedPage {
public:
    CLockedPage();
    ~CLockedPage();
    CLockedPage(const CLockedPage&) = delete;
    CLockedPage& operator=(const CLockedPage&) = delete;

    // False when no page could be mapped; Data() is then null.
    bool IsValid() const { return m_pData != nullptr; }
    unsigned char* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }

    // Zeroes the whole page with a write the optimiser keeps.
    void Wipe();

private:
    unsigned char* m_pData = nullptr;
    std::size_t m_nSize = 0;
    bool m_bLocked = false;
};
