#pragma once
// Intrusive doubly linked lists with global first and last pointers, the shape of
// every per-class instance list of the engine (objects, frame-move, timers, ...).
// The links are members of the element, named by member pointers.

template <class T, T* T::*Prev, T* T::*Next>
struct LinkedList {
    // Appends o at the tail.
    static void Append(T*& first, T*& last, T* o) {
        o->*Prev = last;
        o->*Next = nullptr;
        if (last)
            last->*Next = o;
        else
            first = o;
        last = o;
    }
    // Takes o out of the list and clears its links; o must be on it.
    static void Unlink(T*& first, T*& last, T* o) {
        if (o->*Prev)
            (o->*Prev)->*Next = o->*Next;
        else
            first = o->*Next;
        if (o->*Next)
            (o->*Next)->*Prev = o->*Prev;
        else
            last = o->*Prev;
        o->*Prev = o->*Next = nullptr;
    }
};
