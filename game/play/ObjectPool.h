#pragma once
// The rules every pooled game object follows. A pool is a fixed table of N
// objects of one class, filled once by a step of the game loader (later fills
// build nothing). Objects are built hidden, started by Acquire (the first
// inactive one in table order), end by hiding themselves and are never deleted
// during play; a pooled object whose parent dies hides itself instead of dying
// with it. Only the bulk delete at exit destroys them, after the timers.
// Main thread (fills run on the loader's thread while the main thread waits).

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// A pooled object (or a trap) is being destroyed: while the master timer
// exists that is a fault, shown as "Erroneous deletion of a ring buffer object.".
void ReportPooledObjectDeletion();

template <class T, int N>
class CObjectPool {
public:
    // `name` is the class's plural used in "Exceeded cache for %s.".
    explicit constexpr CObjectPool(const char* name) : m_Name(name) {}

    // Builds an object for every empty entry.
    void Fill() {
        for (T*& p : m_Items)
            if (!p) p = new T();
    }
    // The first inactive object, or null after logging "Exceeded cache for <name>.".
    // The caller starts it.
    T* Acquire() {
        for (T* p : m_Items)
            if (p && !p->m_Active) return p;
        char text[260];
        std::snprintf(text, sizeof text, "Exceeded cache for %s.", m_Name);
        LogMessage(text, LOG_ERROR);
        return nullptr;
    }
    // From the pooled class's destructor: clears its entry and reports the deletion.
    void Forget(T* object) {
        for (T*& p : m_Items)
            if (p == object) p = nullptr;
        ReportPooledObjectDeletion();
    }
    // Active objects now; raises the recorded peak when the count reaches it.
    int CountActive() {
        int n = 0;
        for (T* p : m_Items) n += p && p->m_Active;
        if (n >= m_Peak) m_Peak = n;
        return n;
    }
    int Peak() const { return m_Peak; }
    template <class F>
    void ForEachActive(F f) {
        for (T* p : m_Items)
            if (p && p->m_Active) f(p);
    }
    void HideAll() {
        for (T* p : m_Items)
            if (p) p->SetActive(false);
    }
    static constexpr int Size() { return N; }
    T* operator[](int i) const { return m_Items[i]; }

private:
    T* m_Items[N] = {};
    int m_Peak = 0;
    const char* m_Name;
};
