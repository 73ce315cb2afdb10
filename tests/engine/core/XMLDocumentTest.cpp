/*
 * Drives CXMLDocument through its public calls: attribute readers that turn text into numbers,
 * lists, vectors, colours, matrices and rectangles, then node lookup, loading, saving and pretty
 * printing. Reader tests build a one-element document with Element, call a static reader on the
 * node and compare the value. Some readers report bad input through a message box, so the fixture
 * installs a policy that answers at once, and tests look at the global box record to tell silent
 * fallbacks from reported ones. File tests make a TempHome first and write their input below its
 * work folder.
 */
#include "engine/core/XMLDocument.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/TempHome.h"

namespace {

// Collects the boxes the readers show; each answers OK.
class XMLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The box record and the box policy are global, so the record is emptied before each test
        // and TearDown puts an empty policy back.
        Windowed = 1;
        ClearBoxRecord();
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    }
    void TearDown() override { SetBoxPolicy({}); }

    // An element <E Name="value"/> in a fresh document.
    XMLNode Element(const char* value) {
        // Assigning doc destroys the document of the previous call, and nodes taken from it must
        // not be used afterwards.
        doc = std::make_unique<CXMLDocument>();
        XMLNode e = CXMLDocument::AddElement(doc->GetDocument(), "E", nullptr);
        // A null value leaves the attribute out altogether, while "" creates it with no text; the
        // readers are tested with both.
        if (value) CXMLDocument::SetAttribute(e, "Name", value);
        return e;
    }

    std::unique_ptr<CXMLDocument> doc;
};

struct FloatCase {
    const char* text;  // null: no attribute
    float value;
};

TEST_F(XMLDocumentTest, NumbersTakeTheDefaultWhenMissingOrMalformed) {
    // The default -7 is the value of no valid text here, so getting it proves the fallback. A
    // leading blank and an exponent are accepted, and reading stops at the first character that
    // does not fit: "1.5xyz" gives 1.5, but "abc" has no number to start with and gives -7.
    const FloatCase floats[] = {{nullptr, -7.0f}, {"2.5", 2.5f},    {" 3e2", 300.0f}, {"abc", -7.0f},
                                {"", -7.0f},      {"1.5xyz", 1.5f}, {"-0.25", -0.25f}};
    for (const FloatCase& c : floats)
        EXPECT_EQ(CXMLDocument::GetFloat(Element(c.text), "Name", -7.0f), c.value)
            << (c.text ? c.text : "(none)");

    // "0x10" is read as decimal and stops at the x, which leaves 0 and not the default 9.
    // "99999999999" lies above the int range and is held at INT32_MAX instead of wrapping.
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{nullptr, 9},
                {"42", 42},
                {"-3", -3},
                {"12abc", 12},
                {"x1", 9},
                {"0x10", 0},
                {"99999999999", INT32_MAX}};
    for (const IntCase& c : ints)
        EXPECT_EQ(CXMLDocument::GetInt(Element(c.text), "Name", 9), c.value) << (c.text ? c.text : "(none)");

    // GetHex takes no default from the caller; missing or malformed text gives 0xFFFFFFFF. The 0x
    // prefix is optional and digits may be of either case.
    struct HexCase {
        const char* text;
        uint32_t value;
    } hexes[] = {{nullptr, 0xFFFFFFFF}, {"ff", 0xFF}, {"0x1A2b", 0x1A2B}, {"zz", 0xFFFFFFFF}};
    for (const HexCase& c : hexes) EXPECT_EQ(CXMLDocument::GetHex(Element(c.text), "Name"), c.value);

    EXPECT_EQ(CXMLDocument::GetString(Element(nullptr), "Name", "dflt"), "dflt");
    // A null default comes back as an empty string, so the result can be compared without a null
    // test.
    EXPECT_EQ(CXMLDocument::GetString(Element(nullptr), "Name", nullptr), "");
    EXPECT_EQ(CXMLDocument::GetString(Element("a/b>c"), "Name", "dflt"), "a/b>c");
    // These scalar and string readers fall back silently, unlike GetSColor and GetVec3.
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(XMLDocumentTest, NumberListsAreAllOrNothing) {
    EXPECT_EQ(CXMLDocument::GetFloats(Element("1,2.5,-3"), "Name"), (std::vector<float>{1, 2.5f, -3}));
    EXPECT_EQ(CXMLDocument::GetFloats(Element("1, 2"), "Name"), (std::vector<float>{1, 2}));
    // An empty field, between two commas or after the last one, discards the whole list: "1,,2"
    // gives nothing, not {1, 2}. Callers never get a shortened list.
    EXPECT_TRUE(CXMLDocument::GetFloats(Element("1,,2"), "Name").empty());
    EXPECT_TRUE(CXMLDocument::GetFloats(Element("1,2,"), "Name").empty());
    EXPECT_TRUE(CXMLDocument::GetFloats(Element(nullptr), "Name").empty());
}

TEST_F(XMLDocumentTest, VectorsAndColours) {
    const SColor def{0.1f, 0.2f, 0.3f, 0.4f};
    // Hex bytes fill the four components from left to right: 0xFFB5BEFF gives 255/255, 181/255,
    // 190/255 and 255/255. The prefix may be missing, as in 00FF00FF, yet FF00FF00 is refused.
    // Refused text and a missing attribute both give the default and one box.
    struct ColourCase {
        const char* text;
        SColor want;
        bool box;
    } colours[] = {
        {"0.5,0.5,0.5,1", {0.5f, 0.5f, 0.5f, 1}, false},
        {"0x00FF00FF", {0, 1, 0, 1}, false},
        {"00FF00FF", {0, 1, 0, 1}, false},
        {"0xFFB5BEFF", {1, 181 / 255.0f, 190 / 255.0f, 1}, false},
        {"FF00FF00", def, true},
        {"1,2,3", def, true},
        {nullptr, def, true},
    };
    for (const ColourCase& c : colours) {
        // The record is cleared for each case, so the count below belongs to that case alone.
        ClearBoxRecord();
        SColor got = CXMLDocument::GetSColor(Element(c.text), "Name", def);
        EXPECT_EQ(got, c.want) << (c.text ? c.text : "(none)");
        auto boxes = GetBoxRecord();
        // ASSERT rather than EXPECT, since boxes[0] must not be read when the record is empty.
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << (c.text ? c.text : "(none)");
        if (c.box) {
            EXPECT_EQ(boxes[0].text, "Checksum Error in CXMLDocument::GetSColor()");
            EXPECT_EQ(boxes[0].caption, "Name");
            EXPECT_EQ(boxes[0].type, MB_OK);
        }
    }

    ClearBoxRecord();
    EXPECT_EQ(CXMLDocument::GetVec3(Element("1,-2,3.5"), "Name"), (Vector3{1, -2, 3.5f}));
    EXPECT_TRUE(GetBoxRecord().empty());
    // Exactly three numbers are required; too few, too many, a gap or no attribute give the zero
    // vector and a box. The cast gives null the type of the other entries, without which the
    // braced list has no common type to deduce.
    for (const char* bad : {"1,2", "1,,2", "1,2,3,4", static_cast<const char*>(nullptr)}) {
        ClearBoxRecord();
        EXPECT_EQ(CXMLDocument::GetVec3(Element(bad), "Name"), Vector3{});
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Checksum Error in CXMLDocument::GetVec3()");
        EXPECT_EQ(boxes[0].caption, "Name");
    }
}

TEST_F(XMLDocumentTest, MatricesAndRectangles) {
    // Builds "1,2,...,n" for 16, 15 and 17 numbers in one pass; the comma is skipped only before
    // the first.
    std::string sixteen, fifteen, seventeen;
    for (int i = 0; i < 17; ++i) {
        std::string n = std::to_string(i + 1);
        if (i < 16) sixteen += (i ? "," : "") + n;
        if (i < 15) fifteen += (i ? "," : "") + n;
        seventeen += (i ? "," : "") + n;
    }
    // A document of its own, because e is used again in the loop below after Element has replaced
    // the fixture's document.
    CXMLDocument md;
    XMLNode e = CXMLDocument::AddElement(md.GetDocument(), "M", nullptr);
    CXMLDocument::SetAttribute(e, "Matrix", sixteen.c_str());
    Matrix m = CXMLDocument::GetMatrix(e);
    // Numbers fill the matrix row by row: m[r][c] holds 4r + c + 1, so m[3][0] is 13.
    EXPECT_EQ(m.m[0][0], 1);
    EXPECT_EQ(m.m[0][3], 4);
    EXPECT_EQ(m.m[3][0], 13);
    EXPECT_EQ(m.m[3][3], 16);

    // A missing matrix is normal and gives the identity without a box; a wrong count gives the
    // identity with one.
    EXPECT_EQ(CXMLDocument::GetMatrix(Element(nullptr)), Matrix::Identity());
    EXPECT_TRUE(GetBoxRecord().empty());
    for (const std::string& bad : {fifteen, seventeen}) {
        ClearBoxRecord();
        CXMLDocument::SetAttribute(e, "Matrix", bad.c_str());
        EXPECT_EQ(CXMLDocument::GetMatrix(e), Matrix::Identity());
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Checksum Error in CXMLDocument::GetMatrix()");
        EXPECT_EQ(boxes[0].caption, "Matrix");
    }

    ClearBoxRecord();
    FRECT r = CXMLDocument::GetFRECT(Element("0.25,0.5,0.75,1"), "Name");
    EXPECT_EQ(r.left, 0.25f);
    EXPECT_EQ(r.top, 0.5f);
    EXPECT_EQ(r.right, 0.75f);
    EXPECT_EQ(r.bottom, 1.0f);
    // A missing rectangle is all zero and silent, like the missing matrix.
    FRECT none = CXMLDocument::GetFRECT(Element(nullptr), "Name");
    EXPECT_EQ(none.right, 0.0f);
    EXPECT_TRUE(GetBoxRecord().empty());
    CXMLDocument::GetFRECT(Element("1,2,3"), "Name");
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    // Here the method's name is the text and the error is the caption, so the attribute's name
    // does not appear, unlike in the boxes above.
    EXPECT_EQ(boxes[0].text, "CXMLDocument::GetFRECT()");
    EXPECT_EQ(boxes[0].caption, "Checksum Error");
}

TEST_F(XMLDocumentTest, WrittenNumbersReadBack) {
    XMLNode e = Element(nullptr);
    const float values[] = {1.5f, -2.0f, 0.001f, 1e10f};
    // The count must match the array. Values are written without trailing zeros, so -2.0f becomes
    // "-2", and still read back exactly equal.
    CXMLDocument::SetFloats(e, "V", 4, values);
    EXPECT_EQ(CXMLDocument::GetString(e, "V", nullptr), "1.5,-2,0.001,1e+10");
    EXPECT_EQ(CXMLDocument::GetFloats(e, "V"), std::vector<float>(values, values + 4));
    CXMLDocument::SetAttribute(e, "V", "again");
    EXPECT_EQ(CXMLDocument::GetString(e, "V", nullptr), "again");
    // A null name and a null value are stored as the placeholders "No Name" and "No Text".
    CXMLDocument::SetAttribute(e, nullptr, nullptr);
    EXPECT_EQ(CXMLDocument::GetString(e, "No Name", nullptr), "No Text");
}

TEST_F(XMLDocumentTest, CommentsAndTextAreNodes) {
    TempHome home;
    home.Write("work/Test.xml",
               "<?xml version=\"1.0\"?>\n<!-- top -->\n<Root>\n  <!-- note -->\n  <Ship Speed=\"2\"/>\n"
               "  <Line>  Hello there </Line>\n  <PlayerShip/>\n</Root>\n");
    CXMLDocument d;
    ASSERT_EQ(d.Load("Test.xml"), XML_OK);
    EXPECT_EQ(CXMLDocument::GetChildCount(d.GetDocument()), 3);  // declaration, comment, root
    XMLNode root = CXMLDocument::GetRootElement(d.GetDocument());
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.GetName(), "Root");
    // The four are the comment, Ship, Line and PlayerShip.
    EXPECT_EQ(CXMLDocument::GetChildCount(root), 4);  // blank text between elements is dropped

    // A null name matches the first child of whatever kind, here the comment; names given as text
    // match elements regardless of case.
    XMLNode c = CXMLDocument::FindChild(nullptr, root);
    EXPECT_STREQ(c.GetName(), "#comment");
    EXPECT_EQ(CXMLDocument::GetNodeValue(c), " note ");
    XMLNode ship = c.NextSibling();
    EXPECT_TRUE(ship.IsElement());
    EXPECT_EQ(CXMLDocument::GetInt(ship, "Speed", 0), 2);

    XMLNode line = CXMLDocument::FindChild("LINE", root);
    XMLNode text = CXMLDocument::FindChild(nullptr, line);
    EXPECT_STREQ(text.GetName(), "#text");
    // Text with something besides blanks keeps its blanks. It belongs to the child text node, so
    // the element's own value is empty.
    EXPECT_EQ(CXMLDocument::GetNodeValue(text), "  Hello there ");
    EXPECT_EQ(CXMLDocument::GetNodeValue(line), "");

    EXPECT_STREQ(CXMLDocument::FindChild("PLAYERSHIP", root).GetName(), "PlayerShip");
    // A failed lookup gives a none node, and a none node is accepted as the parent, so lookups can
    // be chained without a test between them.
    EXPECT_TRUE(CXMLDocument::FindChild("Nothing", root).IsNone());
    EXPECT_TRUE(CXMLDocument::FindChild("x", XMLNode{}).IsNone());
    EXPECT_EQ(CXMLDocument::GetChildCount(XMLNode{}), 0);
}

TEST_F(XMLDocumentTest, LoadReportsMissingAndMalformedFiles) {
    TempHome home;
    CXMLDocument d;
    EXPECT_EQ(d.Load("Nope.xml"), XML_E_FAIL);
    // An element left open, an empty file, text without an element and two roots: each is a parse
    // failure, distinct from the missing file above, and leaves no root.
    for (const char* bad : {"<a><b></a>", "", "just text", "<a/><b/>"}) {
        home.Write("work/Bad.xml", bad);
        EXPECT_EQ(d.Load("Bad.xml"), XML_PARSE_FAILED) << bad;
        EXPECT_TRUE(CXMLDocument::GetRootElement(d.GetDocument()).IsNone());
    }
    home.Write("work/Sub/Good.xml", "<a x='1'/>");
    // The path may use backslashes and any case, but attribute names are case-sensitive: "X"
    // misses x and gives the default 0.
    EXPECT_EQ(d.Load("sub\\GOOD.xml"), XML_OK);
    EXPECT_EQ(CXMLDocument::GetInt(CXMLDocument::GetRootElement(d.GetDocument()), "X", 0), 0);
    EXPECT_EQ(CXMLDocument::GetInt(CXMLDocument::GetRootElement(d.GetDocument()), "x", 0), 1);
}

TEST_F(XMLDocumentTest, SavesInTheProgramsLayout) {
    TempHome home;
    CXMLDocument d;
    XMLNode root = CXMLDocument::AddElement(d.GetDocument(), "LogEntries", nullptr);
    CXMLDocument::AddElement(root, "Generic", "Hello");
    CXMLDocument::AddElement(root, "Error", nullptr);
    // A document has one root; the second is refused with a none node and does not reach the saved
    // file.
    EXPECT_TRUE(CXMLDocument::AddElement(d.GetDocument(), "Second", nullptr).IsNone());
    ASSERT_EQ(d.Save("Out.xml"), XML_OK);
    EXPECT_EQ(home.Read("work/Out.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LogEntries>\r\n  <Generic>Hello</Generic>\r\n"
              "  <Error/>\r\n</LogEntries>");

    // A saved file loads back to the same tree.
    CXMLDocument back;
    ASSERT_EQ(back.Load("Out.xml"), XML_OK);
    XMLNode r = CXMLDocument::GetRootElement(back.GetDocument());
    // Line breaks and indentation added by Save are blank text, which Load drops, so only the two
    // elements count.
    EXPECT_EQ(CXMLDocument::GetChildCount(r), 2);
    EXPECT_EQ(
        CXMLDocument::GetNodeValue(CXMLDocument::FindChild(nullptr, CXMLDocument::FindChild("generic", r))),
        "Hello");
}

TEST(XMLPrettyPrint, CommentsQuotesAndDepth) {
    // CDATA counts as text: it stays on its element's line and the markup inside is not indented.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        // Whitespace the writer left between elements gives way to the program's own.
        {"<?xml version=\"1.0\"?>\n<A>\n\t<B>text</B>\n<C/></A>",
         "<?xml version=\"1.0\"?>\r\n<A>\r\n  <B>text</B>\r\n  <C/>\r\n</A>"},
        // A comment keeps its text exactly and changes no depth.
        {"<A><!-- a < b / c --><B/></A>", "<A>\r\n  <!-- a < b / c -->\r\n  <B/>\r\n</A>"},
        // "/" and ">" inside quotes are part of the value.
        {"<A x=\"a/b>c\"><B y=\"/\"/></A>", "<A x=\"a/b>c\">\r\n  <B y=\"/\"/>\r\n</A>"},
        // Leading blanks of a text are dropped, the rest kept on the element's line.
        {"<A><B>  two words </B></A>", "<A>\r\n  <B>two words </B>\r\n</A>"},
        {"<A><B><C>x</C></B></A>", "<A>\r\n  <B>\r\n    <C>x</C>\r\n  </B>\r\n</A>"},
        {"<A><![CDATA[<x/>]]></A>", "<A><![CDATA[<x/>]]></A>"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CXMLDocument::PrettyPrint(c.in), c.out) << c.in;
}

TEST(XMLPrettyPrint, FileIsRewrittenInPlace) {
    TempHome home;
    home.Write("work/P.xml", "<A><B/></A>");
    EXPECT_TRUE(CXMLDocument::PrettyPrintFile("P.xml"));
    EXPECT_EQ(home.Read("work/P.xml"), "<A>\r\n  <B/>\r\n</A>");
    home.Write("work/Empty.xml", "");
    // An empty file is reported as a failure just like a missing one.
    EXPECT_FALSE(CXMLDocument::PrettyPrintFile("Empty.xml"));
    EXPECT_FALSE(CXMLDocument::PrettyPrintFile("Missing.xml"));
}

TEST_F(XMLDocumentTest, BufferedValuesAreCutAtWholeCharacters) {
    std::string longKey(300, 'k');
    CXMLDocument kd;
    XMLNode e = CXMLDocument::AddElement(kd.GetDocument(), "K", nullptr);
    CXMLDocument::SetAttribute(e, "Key", longKey.c_str());
    char buf[XML_TEXT_BUFFER];
    // The return value is the full length, 300, though only 259 bytes and the terminator are
    // stored; comparing the two tells a caller that the text was cut.
    EXPECT_EQ(CXMLDocument::GetKeyAttribute(e, buf), 300);
    EXPECT_EQ(std::string(buf), std::string(259, 'k'));

    // 258 ASCII bytes and a two-byte character: the character does not fit whole.
    std::string utf = std::string(258, 'a') + "\xC3\xA9";
    CXMLDocument::SetAttribute(e, "Key", utf.c_str());
    EXPECT_EQ(CXMLDocument::GetKeyAttribute(e, buf), 260);
    EXPECT_EQ(std::string(buf), std::string(258, 'a'));
    // A missing key still writes an empty string, so nothing from the previous call stays in the
    // buffer.
    EXPECT_EQ(CXMLDocument::GetKeyAttribute(Element(nullptr), buf), 0);
    EXPECT_STREQ(buf, "");
}

}  // namespace
