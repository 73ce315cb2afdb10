#pragma once
// The empty slots of a table of function pointers, by index: for the tests that
// every slot of a table the game fills at start-up is filled.

#include <cstddef>
#include <cstring>
#include <vector>

template <class Table>
std::vector<size_t> EmptySlots(const Table& table) {
    using Slot = void (*)();
    static_assert(sizeof(Table) % sizeof(Slot) == 0, "the table holds function pointers only");
    Slot slots[sizeof(Table) / sizeof(Slot)];
    std::memcpy(slots, &table, sizeof slots);
    std::vector<size_t> empty;
    for (size_t i = 0; i < sizeof(Table) / sizeof(Slot); ++i)
        if (!slots[i]) empty.push_back(i);
    return empty;
}
