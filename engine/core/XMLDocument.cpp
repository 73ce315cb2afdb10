/*
 * Keeps an XML tree in a pugixml document, with DOM-like node types and names, forgiving attribute
 * readers and its own layout on saving. Loading parses into a fresh document that then replaces
 * the old one; saving runs pugixml's raw output through PrettyPrint and writes the result. The
 * static walkers, readers and writers work on XMLNode handles alone, which Node and Wrap turn into
 * pugixml nodes and back. Attribute readers start from AttributeText, and the vector readers build
 * on GetFloats, checking the count of numbers it returns. Handles point into the current tree, so
 * fetch them again after LoadBuffer, even when it fails.
 */
#include "engine/core/XMLDocument.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "platform/Files.h"

namespace {

pugi::xml_node Node(XMLNode n) {
    return pugi::xml_node(n.Raw());
}
XMLNode Wrap(pugi::xml_node n) {
    return XMLNode(n.internal_object());
}

// The attribute's text, or null when the element has no such attribute.
const char* AttributeText(XMLNode element, const char* name) {
    if (!name) return nullptr;
    pugi::xml_node e = Node(element);
    // The declaration also carries attributes, but it is not an element, so its version and
    // encoding cannot be read through here.
    if (e.type() != pugi::node_element) return nullptr;
    pugi::xml_attribute a = e.attribute(name);
    return a ? a.value() : nullptr;
}

// Node names are compared ignoring (ASCII) case on their first 99 characters.
bool SameName(const char* a, const char* b) {
    for (int i = 0; i < 99; ++i) {
        // The cast keeps UTF-8 bytes of 0x80 and above from reaching tolower as negative numbers,
        // for which it is undefined.
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
    return true;
}

// "%g" of one piece: leading white space, then a number; false when none.
bool ParseFloat(const char* s, float& out) {
    char* end = nullptr;
    // Parsing stops at the first character that does not fit, so "1.5abc" gives 1.5 and "1,2"
    // gives 1. GetFloats depends on this to read one piece of a list without cutting the string.
    float v = std::strtof(s, &end);
    if (end == s) return false;
    out = v;
    return true;
}

// "%x": white space, an optional sign and "0x", hexadecimal digits.
bool ParseHex(const char* s, uint32_t& out) {
    char* end = nullptr;
    // Read in 64 bits and cut to the low 32, so "1FFFFFFFF" gives 0xFFFFFFFF, as does "-1".
    unsigned long long v = std::strtoull(s, &end, 16);
    if (end == s) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Copies a value into a 260-byte buffer, cut at a whole UTF-8 character.
int CopyInto(const char* value, char* buffer) {
    // The return value is the full length even when the copy is cut, so a result above 259 tells
    // the caller that text was lost. A null value counts as empty, and a null buffer only asks for
    // the length.
    size_t len = value ? std::strlen(value) : 0;
    if (!buffer) return static_cast<int>(len);
    size_t keep = len < XML_TEXT_BUFFER - 1 ? len : XML_TEXT_BUFFER - 1;
    // value[keep] is the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx), the
    // cut falls inside a character, so it moves back to that character's first byte. With a
    // two-byte character at 258 and 259, keep goes from 259 to 258 and the whole character is
    // dropped.
    if (keep < len)
        while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80) --keep;
    if (keep) std::memcpy(buffer, value, keep);
    buffer[keep] = 0;
    return static_cast<int>(len);
}

void ChecksumBox(const char* text, const char* caption) {
    ShowMessageBox(MB_OK, text, nullptr, caption ? caption : "");
}

// Collects saved output in memory; pugixml may deliver it in several blocks, hence the append.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// ---- XMLNode ----

XMLNodeType XMLNode::GetType() const {
    switch (pugi::xml_node(m_node).type()) {
        case pugi::node_document:
            return XML_NODE_DOCUMENT;
        case pugi::node_element:
            return XML_NODE_ELEMENT;
        case pugi::node_pcdata:
            return XML_NODE_TEXT;
        case pugi::node_cdata:
            return XML_NODE_CDATA;
        case pugi::node_comment:
            return XML_NODE_COMMENT;
        case pugi::node_pi:
        // pugixml has a separate type for the declaration, while DOM-style callers expect a
        // processing instruction.
        case pugi::node_declaration:
            return XML_NODE_PI;
        case pugi::node_doctype:
            return XML_NODE_DOCTYPE;
        default:
            return XML_NODE_NONE;
    }
}

const char* XMLNode::GetName() const {
    pugi::xml_node n(m_node);
    switch (n.type()) {
        case pugi::node_document:
            return "#document";
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        case pugi::node_comment:
            return "#comment";
        case pugi::node_doctype:
            return "#doctype";
        case pugi::node_null:
            return "";
        // Elements, processing instructions and the declaration have names of their own; the
        // declaration's is "xml".
        default:
            return n.name();
    }
}

XMLNode XMLNode::FirstChild() const {
    return Wrap(pugi::xml_node(m_node).first_child());
}
XMLNode XMLNode::NextSibling() const {
    return Wrap(pugi::xml_node(m_node).next_sibling());
}
XMLNode XMLNode::Parent() const {
    return Wrap(pugi::xml_node(m_node).parent());
}

// ---- Documents ----

CXMLDocument::CXMLDocument() : m_doc(std::make_unique<pugi::xml_document>()) {
    pugi::xml_node decl = m_doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
}

// Defined here because the header only forward-declares xml_document, and unique_ptr needs the
// complete type to delete it.
CXMLDocument::~CXMLDocument() = default;

XMLNode CXMLDocument::GetDocument() const {
    return Wrap(*m_doc);
}

int32_t CXMLDocument::Load(const char* path) {
    if (!path || !PathExists(path)) return XML_E_FAIL;
    std::vector<uint8_t> bytes;
    // A file that exists but cannot be read also gives XML_E_FAIL, and the current document stays
    // as it was.
    if (!ReadWholeFile(path, bytes)) return XML_E_FAIL;
    return LoadBuffer(bytes.data(), bytes.size(), path);
}

int32_t CXMLDocument::LoadBuffer(const void* data, size_t size, const char* name) {
    // Parsed into a separate document, so m_doc is replaced only once the outcome is known.
    // load_buffer works on its own copy, and the caller's bytes may be freed afterwards.
    auto doc = std::make_unique<pugi::xml_document>();
    // Comments, processing instructions and the declaration are not part of parse_default and
    // would be lost on the next save without these flags. Doctypes are not asked for, so a loaded
    // document has none.
    unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration;
    pugi::xml_parse_result r = doc->load_buffer(data, size, flags);
    const char* problem = r ? nullptr : r.description();
    // A document holds exactly one element at its top, and nothing but markup
    // beside it; the parser alone would take fragments.
    int elements = 0;
    for (pugi::xml_node n = doc->first_child(); n && !problem; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) ++elements;
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            problem = "Text outside the root element";
    }
    if (!problem && elements != 1) problem = elements ? "More than one root element" : "No root element";
    if (problem) {
        // The offset means something only when the parser itself failed; a document refused by the
        // checks above is logged with byte 0. A long path is cut to fit the line.
        char line[600];
        std::snprintf(line, sizeof line, "XML file %s cannot be read: %s (at byte %lld)", name ? name : "",
                      problem, static_cast<long long>(r ? 0 : r.offset));
        LogMessage(line, LOG_GENERIC);
        // The previous contents are gone after a failed parse. The replacement is wholly empty,
        // without the declaration that the constructor adds.
        m_doc = std::make_unique<pugi::xml_document>();
        return XML_PARSE_FAILED;
    }
    m_doc = std::move(doc);
    return XML_OK;
}

int32_t CXMLDocument::Save(const char* path) const {
    if (!path) return XML_E_FAIL;
    StringWriter w;
    // Raw output has no line breaks or indentation of its own, leaving the layout to PrettyPrint.
    // format_no_declaration only stops pugixml from adding a default declaration; one present as a
    // node is still written.
    m_doc->save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = PrettyPrint(w.out);
    return WriteWholeFile(path, text.data(), text.size()) ? XML_OK : XML_E_FAIL;
}

// ---- Walking ----

XMLNode CXMLDocument::GetRootElement(XMLNode node) {
    for (pugi::xml_node n = Node(node).first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return Wrap(n);
    return {};
}

XMLNode CXMLDocument::FindChild(const char* name, XMLNode parent) {
    XMLNode child = parent.FirstChild();
    if (!name) return child;
    // Names come from GetName, so "#text" or "#comment" finds the first child of that kind. With
    // no parent, child is none and the loop does not run.
    for (; child; child = child.NextSibling())
        if (SameName(child.GetName(), name)) return child;
    return {};
}

int CXMLDocument::GetChildCount(XMLNode node) {
    int count = 0;
    for (pugi::xml_node n = Node(node).first_child(); n; n = n.next_sibling()) ++count;
    return count;
}

// ---- Writing ----

XMLNode CXMLDocument::AddElement(XMLNode parent, const char* name, const char* text) {
    pugi::xml_node p = Node(parent);
    if (!name || !*name) return {};
    if (p.type() == pugi::node_document) {
        // A document has one root element.
        for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element) return {};
    } else if (p.type() != pugi::node_element) {
        return {};
    }
    pugi::xml_node e = p.append_child(name);
    if (!e) return {};
    // An empty but non-null text still creates a text node; only null leaves the element without
    // children.
    if (text) e.append_child(pugi::node_pcdata).set_value(text);
    return Wrap(e);
}

int32_t CXMLDocument::SetAttribute(XMLNode element, const char* name, const char* value) {
    pugi::xml_node e = Node(element);
    if (e.type() != pugi::node_element) return XML_E_FAIL;
    if (!name) name = "No Name";
    if (!value) value = "No Text";
    // The lookup is case-sensitive, unlike FindChild: setting "key" beside an existing "Key" adds
    // a second attribute. A replaced attribute keeps its place among the others.
    pugi::xml_attribute a = e.attribute(name);
    if (!a) a = e.append_attribute(name);
    return a.set_value(value) ? XML_OK : XML_E_FAIL;
}

int32_t CXMLDocument::SetFloats(XMLNode element, const char* name, int count, const float* values) {
    std::string text;
    for (int i = 0; i < count && values; ++i) {
        char piece[32];
        // "%g" keeps six significant digits, so 1234567 is written as 1.23457e+06 and does not
        // read back exactly. No float comes near 32 characters in this form.
        std::snprintf(piece, sizeof piece, "%g", static_cast<double>(values[i]));
        if (i) text += ',';
        text += piece;
    }
    // A zero count or null values still sets the attribute, to an empty text, which GetFloats
    // reads back as an empty list.
    return SetAttribute(element, name, text.c_str());
}

// ---- Reading ----

bool CXMLDocument::HasAttribute(XMLNode element, const char* name) {
    return AttributeText(element, name) != nullptr;
}

std::string CXMLDocument::GetString(XMLNode element, const char* name, const char* def) {
    const char* t = AttributeText(element, name);
    return t ? t : (def ? def : "");
}

int CXMLDocument::GetInt(XMLNode element, const char* name, int def) {
    const char* t = AttributeText(element, name);
    if (!t) return def;
    char* end = nullptr;
    long long v = std::strtoll(t, &end, 10);
    // Only a text with no leading number gives the default: "12abc" reads as 12 and "3.7" as 3.
    if (end == t) return def;
    // Values beyond int are clamped rather than wrapped: "3000000000" gives INT_MAX. strtoll
    // saturates in the same way beyond 64 bits.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float CXMLDocument::GetFloat(XMLNode element, const char* name, float def) {
    const char* t = AttributeText(element, name);
    float v;
    // v is uninitialised until ParseFloat succeeds, so the order of the && tests matters.
    return t && ParseFloat(t, v) ? v : def;
}

uint32_t CXMLDocument::GetHex(XMLNode element, const char* name) {
    const char* t = AttributeText(element, name);
    uint32_t v;
    // A stored FFFFFFFF cannot be told from a missing attribute; use HasAttribute where that
    // matters.
    return t && ParseHex(t, v) ? v : 0xFFFFFFFFu;
}

std::vector<float> CXMLDocument::GetFloats(XMLNode element, const char* name) {
    std::vector<float> values;
    const char* t = AttributeText(element, name);
    if (!t) return values;
    const char* piece = t;
    while (true) {
        float v;
        // One bad piece discards the whole list, so a caller checking the count never takes a
        // partly read one. "1,,2" and "1," both fail on their empty piece, and so does an empty
        // attribute.
        if (!ParseFloat(piece, v)) return {};
        values.push_back(v);
        const char* comma = std::strchr(piece, ',');
        if (!comma) break;
        piece = comma + 1;
    }
    return values;
}

Vector3 CXMLDocument::GetVec3(XMLNode element, const char* name) {
    std::vector<float> v = GetFloats(element, name);
    // A missing attribute arrives here as an empty list, which is why it raises the box too.
    if (v.size() == 3) return {v[0], v[1], v[2]};
    ChecksumBox("Checksum Error in CXMLDocument::GetVec3()", name);
    return {};
}

SColor CXMLDocument::GetSColor(XMLNode element, const char* name, SColor def) {
    std::vector<float> v = GetFloats(element, name);
    if (v.size() == 4) return {v[0], v[1], v[2], v[3]};
    uint32_t hex;
    // The list size of 1 proves that the attribute exists, so its text is not null here. The
    // number itself is ignored and the text read again: "0xFFB5BEFF" gives red 255/255, green
    // 181/255, blue 190/255 and alpha 255/255.
    if (v.size() == 1 && ParseHex(AttributeText(element, name), hex))
        return {static_cast<float>((hex >> 24) & 0xFF) / 255.0f,
                static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
                static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f};
    ChecksumBox("Checksum Error in CXMLDocument::GetSColor()", name);
    return def;
}

Matrix CXMLDocument::GetMatrix(XMLNode element) {
    Matrix m;
    // Tested first because GetFloats returns an empty list both for a missing and for a malformed
    // attribute, and only the second should raise the box.
    if (!HasAttribute(element, "Matrix")) return m;
    std::vector<float> v = GetFloats(element, "Matrix");
    if (v.size() != 16) {
        ChecksumBox("Checksum Error in CXMLDocument::GetMatrix()", "Matrix");
        return m;
    }
    // Row after row: v[7] goes to m[1][3] and v[12] to m[3][0].
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = v[i];
    return m;
}

FRECT CXMLDocument::GetFRECT(XMLNode element, const char* name) {
    if (!HasAttribute(element, name)) return {};
    std::vector<float> v = GetFloats(element, name);
    if (v.size() != 4) {
        ChecksumBox("CXMLDocument::GetFRECT()", "Checksum Error");
        return {};
    }
    return {v[0], v[1], v[2], v[3]};
}

std::string CXMLDocument::GetNodeValue(XMLNode node) {
    switch (node.GetType()) {
        case XML_NODE_TEXT:
        case XML_NODE_CDATA:
        case XML_NODE_COMMENT:
        case XML_NODE_PI:
            // The declaration reports XML_NODE_PI too, but holds its contents as attributes, so
            // its value is empty.
            return Node(node).value();
        default:
            return {};
    }
}

int CXMLDocument::GetNodeValueInto(XMLNode node, char* buffer) {
    std::string v = GetNodeValue(node);
    return CopyInto(v.c_str(), buffer);
}

int CXMLDocument::GetKeyAttribute(XMLNode element, char* buffer) {
    // A missing "Key" gives an empty buffer and 0, the same as an empty one.
    return CopyInto(AttributeText(element, "Key"), buffer);
}

// ---- Pretty-printing ----

std::string CXMLDocument::PrettyPrint(const std::string& in) {
    // One pass over the bytes, without parsing. For <a><b>t</b></a>, <a> starts the output and
    // depth becomes 1; <b> goes on a new line with two spaces and depth becomes 2; "t" sets
    // textWritten, so </b> stays on that line; </a> returns to depth 0 and gets a line of its own.
    std::string out;
    out.reserve(in.size() + in.size() / 4);
    const size_t n = in.size();
    int depth = 0;
    // textWritten means that text has been copied since the last tag. It keeps a closing tag on
    // the line of its text, and blanks are dropped while it is false.
    bool inTag = false, inComment = false, inQuotes = false, textWritten = false, first = true;

    auto lineBreak = [&](int d) {
        if (first) {
            first = false;
            return;
        }
        out += "\r\n";
        // Unbalanced closing tags can take depth below zero; the test keeps a negative number from
        // becoming a huge count of spaces.
        if (d > 0) out.append(static_cast<size_t>(d) * 2, ' ');
    };
    auto at = [&](size_t i, const char* s) { return in.compare(i, std::strlen(s), s) == 0; };

    for (size_t i = 0; i < n;) {
        char c = in[i];
        // Tested before inTag, which is also set during a comment, so that quotes, slashes and
        // brackets in the comment change no state.
        if (inComment) {
            if (at(i, "-->")) {
                out += "-->";
                i += 3;
                inComment = inTag = false;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        if (inTag) {
            // Quotes are tracked so that a slash or ">" inside a value is plain text. In <a
            // p="x/y"/> only the last slash counts, undoing the increment made when the tag
            // opened.
            if (c == '"')
                inQuotes = !inQuotes;
            else if (!inQuotes && c == '/')
                --depth;
            else if (!inQuotes && c == '>')
                inTag = false;
            out += c;
            ++i;
            continue;
        }
        if (c == '<') {
            // The longer openings must be tested before the general "<!" below, which would
            // otherwise take comments and CDATA as well.
            if (at(i, "<!--")) {
                lineBreak(depth);
                out += "<!--";
                i += 4;
                inComment = inTag = true;
            } else if (at(i, "<![CDATA[")) {
                // Character data is text of its element: copied as it stands.
                size_t end = in.find("]]>", i);
                // An unterminated section is copied through to the end of the input.
                end = end == std::string::npos ? n : end + 3;
                out.append(in, i, end - i);
                i = end;
                textWritten = true;
                continue;
            } else if (at(i, "</")) {
                // Depth drops before the line break so that the closing tag lines up with its
                // opening one. Skipping both characters keeps the inTag branch from seeing this
                // slash and lowering depth again.
                --depth;
                if (!textWritten) lineBreak(depth);
                out += "</";
                i += 2;
                inTag = true;
            } else if (at(i, "<?") || at(i, "<!")) {
                // These have no closing tag, so depth is not raised.
                lineBreak(depth);
                out.append(in, i, 2);
                i += 2;
                inTag = true;
            } else {
                lineBreak(depth);
                out += '<';
                ++i;
                ++depth;
                inTag = true;
            }
            inQuotes = false;
            textWritten = false;
            continue;
        }
        // Blanks before the first visible character are dropped, later ones kept: "  hi there "
        // becomes "hi there ". The cast makes UTF-8 bytes count as visible where char is signed.
        if (textWritten || static_cast<unsigned char>(c) > 0x20) {
            out += c;
            textWritten = true;
        }
        ++i;
    }
    return out;
}

bool CXMLDocument::PrettyPrintFile(const char* path) {
    std::vector<uint8_t> bytes;
    // The whole file is in memory before it is written again. Its contents are not checked for
    // being well-formed XML.
    if (!path || !ReadWholeFile(path, bytes) || bytes.empty()) return false;
    std::string text = PrettyPrint(std::string(bytes.begin(), bytes.end()));
    return WriteWholeFile(path, text.data(), text.size());
}
