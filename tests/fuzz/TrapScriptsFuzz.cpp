// Any bytes as a trap-script file (the server may push one): read the scripts,
// then choose a script of every kind at a spread of levels.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/XMLDocument.h"
#include "game/play/TrapScripts.h"
#include "platform/Boxes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        return true;
    }();
    (void)once;
    ClearBoxRecord();
    ClearLog();
    CXMLDocument doc;
    if (doc.LoadBuffer(data, size, "fuzz") != XML_OK) return 0;
    ReadTrapScripts(doc, "fuzz");
    // What the reader lets through never makes an endless projectile.
    for (uint32_t type : {GUI_TRAP_SPIKE, GUI_TRAP_ORB, GUI_TRAP_TENTICLE, GUI_TRAP_BEAM})
        for (int level : {-1, 0, 1, 50, 100, 2147483647}) {
            std::vector<STrapEvent> chosen;
            if (ChooseTrapScript(type, level, &chosen))
                for (const STrapEvent& e : chosen)
                    if (!(e.SpeedFactor > 0) || e.Time != e.Time) __builtin_trap();
        }
    return 0;
}
