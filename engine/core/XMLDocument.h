#pragma once
// XML documents: the one way the program reads and writes XML (levels, scenes,
// the key map, sprite, font and particle definitions, the game's data files, the
// log). Documents behave like the DOM the data files were written for:
//  - comments are child nodes named "#comment", text that is not blank is a node
//    named "#text" (CDATA "#cdata-section"), blank text between elements is dropped;
//  - the declaration is a child of the document named "xml", so the root element
//    is the first child whose type is element (GetRootElement);
//  - typed readers never fail: a missing or malformed attribute gives the default.
//    The vector readers (GetVec3, GetSColor, GetMatrix, GetFRECT) show a
//    "Checksum Error" box for a bad value first (and GetVec3, GetSColor also for
//    a missing one);
//  - every save is written with CR LF line breaks and two spaces per level.
// Attribute values are plain UTF-8 text; numbers are written with "%g" and lists
// of numbers joined by "," with no spaces.
//
// Threads: a document and its nodes belong to the thread using them; there is no
// shared state, so the main thread and the level loader may each use their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

// Result codes of Load and Save, in the numbers callers compare against.
enum : int32_t {
    XML_OK = 0,
    XML_PARSE_FAILED = 1,                           // read, but not well-formed
    XML_E_FAIL = static_cast<int32_t>(0x80004005),  // no file at the path, or cannot write
};

enum XMLNodeType : int {
    XML_NODE_NONE = 0,
    XML_NODE_ELEMENT = 1,
    XML_NODE_TEXT = 3,
    XML_NODE_CDATA = 4,
    XML_NODE_PI = 7,
    XML_NODE_COMMENT = 8,
    XML_NODE_DOCUMENT = 9,
    XML_NODE_DOCTYPE = 10,
};

// A node of a document (document, element, text, comment, ...), or no node.
// A plain handle: it needs no release and is valid while its document lives.
// Every operation on no node does nothing or gives its default.
class XMLNode {
public:
    XMLNode() = default;
    explicit XMLNode(pugi::xml_node_struct* node) : m_node(node) {}

    bool IsNone() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XMLNode&) const = default;

    XMLNodeType GetType() const;
    bool IsElement() const { return GetType() == XML_NODE_ELEMENT; }
    // Element and processing-instruction names; "#text", "#comment",
    // "#cdata-section", "#document", "#doctype" for the others; "" for no node.
    const char* GetName() const;

    XMLNode FirstChild() const;
    XMLNode NextSibling() const;
    XMLNode Parent() const;

    pugi::xml_node_struct* Raw() const { return m_node; }

private:
    pugi::xml_node_struct* m_node = nullptr;
};

class CXMLDocument {
public:
    // Create: an empty document holding the declaration
    // <?xml version="1.0" encoding="utf-8"?>.
    CXMLDocument();
    ~CXMLDocument();
    CXMLDocument(const CXMLDocument&) = delete;
    CXMLDocument& operator=(const CXMLDocument&) = delete;

    // Replaces the document with the file's. XML_E_FAIL when no file exists at
    // the path (the document is left untouched), XML_PARSE_FAILED when it is not
    // well-formed (the parser's reason goes to the log), XML_OK when read.
    // The path may use backslashes.
    int32_t Load(const char* path);
    // The same from bytes in memory; name is what a parse error names in the log.
    int32_t LoadBuffer(const void* data, size_t size, const char* name);
    // Writes the document, pretty-printed. XML_OK or XML_E_FAIL.
    int32_t Save(const char* path) const;

    // The document node, parent of the declaration and the root element.
    XMLNode GetDocument() const;

    // Walking. GetRootElement: the first child of the node that is an element.
    // FindChild: a null name gives the first child of any type, else the first
    // child whose name equals it ignoring case (on the first 99 characters).
    static XMLNode GetRootElement(XMLNode node);
    static XMLNode FindChild(const char* name, XMLNode parent);
    // Children of every type; 0 for no node.
    static int GetChildCount(XMLNode node);

    // Writing. AddElement appends an element (and a text under it when text is
    // not null) as the parent's last child; none when the parent is none.
    static XMLNode AddElement(XMLNode parent, const char* name, const char* text);
    // A null name becomes "No Name", a null value "No Text"; an attribute of the
    // same name is replaced. XML_OK, or XML_E_FAIL for no element.
    static int32_t SetAttribute(XMLNode element, const char* name, const char* value);
    // The values as "%g" joined by ",".
    static int32_t SetFloats(XMLNode element, const char* name, int count, const float* values);

    // Reading attributes of an element.
    static bool HasAttribute(XMLNode element, const char* name);
    // The text unchanged; the default (null counts as "") when missing.
    static std::string GetString(XMLNode element, const char* name, const char* def);
    static int GetInt(XMLNode element, const char* name, int def);
    static float GetFloat(XMLNode element, const char* name, float def);
    // 0xFFFFFFFF when missing or malformed.
    static uint32_t GetHex(XMLNode element, const char* name);
    // A list of "%g" numbers; empty when missing or when any piece is not a number.
    static std::vector<float> GetFloats(XMLNode element, const char* name);
    // Exactly 3 numbers; otherwise the box and the zero vector.
    static Vector3 GetVec3(XMLNode element, const char* name);
    // Four numbers r, g, b, a, or one number read again as hexadecimal RRGGBBAA
    // (so it must begin with a decimal digit: "0xFFB5BEFF"); otherwise the box
    // and the default.
    static SColor GetSColor(XMLNode element, const char* name, SColor def);
    // Attribute "Matrix", 16 numbers row after row; the identity when missing
    // (silently) or bad (after the box).
    static Matrix GetMatrix(XMLNode element);
    // Four numbers left, top, right, bottom; zeros when missing (silently) or bad
    // (after the box).
    static FRECT GetFRECT(XMLNode element, const char* name);

    // The value of a text, CDATA, comment or processing-instruction node; "" for
    // any other node.
    static std::string GetNodeValue(XMLNode node);
    // The same into a buffer of 260 bytes (at most 259 kept, cut at a whole
    // character, always terminated); returns the full length of the value.
    static int GetNodeValueInto(XMLNode node, char* buffer);
    // The attribute "Key" into a buffer of 260 bytes, as GetNodeValueInto.
    static int GetKeyAttribute(XMLNode element, char* buffer);

    // The program's layout of saved XML: a line break (CR LF) and two spaces per
    // nesting level before each tag, text kept on the line of its element,
    // comments copied exactly, blank text between elements dropped, no line break
    // before the first markup or after the last.
    static std::string PrettyPrint(const std::string& xml);
    // Rewrites a file in that layout; false (file untouched) when it cannot be
    // read or is empty, false when it cannot be written.
    static bool PrettyPrintFile(const char* path);

private:
    std::unique_ptr<pugi::xml_document> m_doc;
};

// Buffer size of the program's fixed text buffers.
constexpr int XML_TEXT_BUFFER = 260;
