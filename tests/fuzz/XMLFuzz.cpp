// Any bytes as an XML file: load, walk every node, read every attribute with each
// typed reader, and pretty-print the bytes.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/XMLDocument.h"

namespace {

void ReadAll(XMLNode node, int depth) {
    // The input decides how deep the nesting goes, and each level holds its own text buffer on the
    // stack, so the limit bounds the recursion. Siblings are walked by the loop and cost no stack.
    if (depth > 64) return;
    for (XMLNode child = node.FirstChild(); child; child = child.NextSibling()) {
        char buf[XML_TEXT_BUFFER];
        CXMLDocument::GetNodeValueInto(child, buf);
        (void)child.GetName();
        if (child.IsElement()) {
            // The names come from the input itself, so each typed reader meets text that need not
            // fit its type, such as letters read as a matrix or a number.
            for (pugi::xml_attribute a : pugi::xml_node(child.Raw()).attributes()) {
                const char* n = a.name();
                (void)CXMLDocument::GetString(child, n, nullptr);
                (void)CXMLDocument::GetInt(child, n, 0);
                (void)CXMLDocument::GetFloat(child, n, 0);
                (void)CXMLDocument::GetHex(child, n);
                (void)CXMLDocument::GetFloats(child, n);
                (void)CXMLDocument::GetVec3(child, n);
                (void)CXMLDocument::GetSColor(child, n, SColor{});
                (void)CXMLDocument::GetFRECT(child, n);
            }
            (void)CXMLDocument::GetMatrix(child);
            CXMLDocument::GetKeyAttribute(child, buf);
            (void)CXMLDocument::FindChild("Child", child);
        }
        ReadAll(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static's initializer runs once per process. Answering every box with IDOK keeps a
    // reported error from waiting for a person.
    static bool once = [] {
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        return true;
    }();
    (void)once;
    // Boxes and log lines from the previous input are dropped, so they don't pile up over a long
    // run.
    ClearBoxRecord();
    ClearLog();

    CXMLDocument doc;
    if (doc.LoadBuffer(data, size, "fuzz") == XML_OK) {
        XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
        (void)CXMLDocument::GetChildCount(root);
        // Starts at the document, not the root element, so nodes beside the root are read too.
        ReadAll(doc.GetDocument(), 0);
    }
    (void)CXMLDocument::PrettyPrint(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
