/*
 * Tests a scanner that reports start, empty and end tags, text and attributes through four
 * callbacks, returns false from Scan when a document breaks off or is malformed, and keeps in
 * Ending() what it broke off in and on which line. Trace joins all four callbacks into one string,
 * so each table case compares a whole event sequence at once. Other tests cover attribute
 * indexing, the length limit on references, the choice between UTF-8 and Windows-1250 input, and
 * that cut or corrupted documents return without crashing.
 */
#include "bridge/XmlScanner.h"

#include <gtest/gtest.h>

#include "platform/Cp1250.h"

namespace {

// Every event as one line: "<name a=v>" start, "<name/>" empty, "</name>" end, "'text'" text.
std::string Trace(std::string_view doc, bool* complete = nullptr) {
    std::string out;
    XmlScanner s;
    // Each attribute as " name=value", the value already decoded and unquoted, so a decoded quote
    // shows up bare.
    auto attrs = [](const XmlAttributes& a) {
        std::string t;
        for (const XmlAttribute& x : a) t += " " + std::string(x.Name) + "=" + std::string(x.Value);
        return t;
    };
    s.OnStartTag = [&](const std::string& n, const XmlAttributes& a) { out += "<" + n + attrs(a) + ">"; };
    s.OnEmptyTag = [&](const std::string& n, const XmlAttributes& a) { out += "<" + n + attrs(a) + "/>"; };
    s.OnEndTag = [&](const std::string& n) { out += "</" + n + ">"; };
    // Text arrives with white space collapsed and trimmed; text of white space only gives no
    // event, as the WhiteSpaceNormalised case shows.
    s.OnContent = [&](const std::string& t) { out += "'" + t + "'"; };
    // Scan's result goes to complete when asked for: false when the document broke off or was
    // malformed.
    bool ok = s.Scan(doc);
    if (complete) *complete = ok;
    return out;
}

struct ScanCase {
    const char* Name;
    std::string Document;
    std::string Events;
    // Most cases are whole documents, so Complete defaults to true.
    bool Complete = true;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.Name;
}

class XmlScanTable : public testing::TestWithParam<ScanCase> {};

TEST_P(XmlScanTable, ReportsEventsInDocumentOrder) {
    bool complete = false;
    EXPECT_EQ(Trace(GetParam().Document, &complete), GetParam().Events);
    EXPECT_EQ(complete, GetParam().Complete);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlScanTable,
    testing::Values(
        ScanCase{"Tags", "<a x=\"1\" y='2'><b/><c z=\"3\" /></a>", "<a x=1 y=2><b/><c z=3/></a>"},
        ScanCase{"WhiteSpaceNormalised", "<a>\r\n  Ser \t\n  żółty  </a><b> \r\n </b>",
                 std::string("<a>'Ser żółty'</a><b></b>"_pl)},
        ScanCase{"CdataIsText", "<a><![CDATA[ x < y && z ]]></a>", "<a>'x < y && z'</a>"},
        ScanCase{"SkipsCommentsPiDoctype",
                 "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x>\">]><!-- <b> --><?pi x?><a/>", "<a/>"},
        ScanCase{"PredefinedEntitiesAndReferences",
                 "<a v=\"&quot;&amp;&lt;&gt;&apos;\">&#65;&#x42;&#322;&amp;amp;</a>",
                 "<a v=\"&<>'>'AB\xB3&amp;'</a>"},
        ScanCase{"OtherEntitiesStayAsWritten", "<a>&nbsp; &x &#zz; &#0;</a>", "<a>'&nbsp; &x &#zz; ?'</a>"},
        ScanCase{"ReferenceWithoutCp1250FormIsQuestionMark", "<a>&#x4E2D;</a>", "<a>'?'</a>"},
        ScanCase{"AttributeBlanksBecomeSpaces", "<a v=\"x\ty\nz\"/>", "<a v=x y z/>"},
        ScanCase{"UnterminatedTagStops", "<a>text</a><b x=\"1", "<a>'text'</a>", false},
        ScanCase{"UnquotedAttributeStops", "<a><b x=1></b></a>", "<a>", false},
        ScanCase{"UnterminatedCommentStops", "<a/><!-- x", "<a/>", false},
        ScanCase{"LoneAngleStops", "<a/>< b/>", "<a/>", false},
        ScanCase{"EndTagsNotMatched", "</x><a></b>", "</x><a></b>"}));

// How a document ended, and the line where it broke off (the last byte's line when it ran out, the
// offending byte's when it is malformed).
struct EndingCase {
    const char* Name;
    std::string Document;
    XmlBreak Break;
    std::size_t Line;
    // Empty unless the document ends with an element still open; then the innermost one's name.
    std::string OpenElement = {};
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.Name;
}

class XmlEndingTable : public testing::TestWithParam<EndingCase> {};

TEST_P(XmlEndingTable, TellsWhatTheDocumentBrokeOffInAndWhere) {
    XmlScanner s;
    s.Scan(GetParam().Document);
    EXPECT_EQ(s.Ending().Break, GetParam().Break);
    EXPECT_EQ(s.Ending().Line, GetParam().Line);
    EXPECT_EQ(s.Ending().OpenElement, GetParam().OpenElement);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlEndingTable,
    testing::Values(
        EndingCase{"Whole",
                   "<?xml version=\"1.0\"?>\r\n<a x=\"1\">\r\n<b/>t<![CDATA[c]]><!-- c -->\r\n</a>\r\n",
                   XmlBreak::None, 0},
        EndingCase{"EmptyElementOnly", "<DANE OPERACJA=\"X\"/>\r\n", XmlBreak::None, 0},
        EndingCase{"TextAfterTheLastTag", "<a/> tail", XmlBreak::None, 0},
        EndingCase{"NamesAreNotMatched", "<a></b>", XmlBreak::None, 0},
        EndingCase{"Empty", "", XmlBreak::None, 0},
        EndingCase{"InATag", "<a>\r\n<b x=\"1\"", XmlBreak::Tag, 2},
        EndingCase{"InATagsName", "<a>\n<", XmlBreak::Tag, 2},
        EndingCase{"AfterTheSlashOfAnEmptyTag", "<a/", XmlBreak::Tag, 1},
        EndingCase{"InAnEndTag", "<a>\n</a", XmlBreak::Tag, 2},
        EndingCase{"BeforeAnAttributesValue", "<a x=", XmlBreak::Tag, 1},
        EndingCase{"InAnAttributeValue", "<a>\r\n<b x=\"1\r\n2", XmlBreak::AttributeValue, 3},
        EndingCase{"InCharacterData", "<a>\n<![CDATA[ x\n y", XmlBreak::Cdata, 3},
        EndingCase{"InAComment", "<a/>\n<!-- x", XmlBreak::Comment, 2},
        EndingCase{"InTheDeclaration", "<?xml version", XmlBreak::Declaration, 1},
        EndingCase{"InADocumentType", "<!DOCTYPE a [\n<!ENTITY e \"x\">", XmlBreak::Declaration, 2},
        EndingCase{"ElementsOpen", "<DANE>\r\n<TOWAR>\r\n<KP>1</KP>\r\n", XmlBreak::OpenElement, 3, "TOWAR"},
        EndingCase{"ElementOpenInItsText", "<a>\n<b>text", XmlBreak::OpenElement, 2, "b"},
        EndingCase{"UnquotedValue", "<a>\n<b x=1></b></a>", XmlBreak::Malformed, 2},
        EndingCase{"LoneAngle", "<a/>\n\n< b/>", XmlBreak::Malformed, 3},
        EndingCase{"SlashInsideATag", "<a / x=\"1\"/>", XmlBreak::Malformed, 1}));

// Many attributes, each read by position, names and values as written (references decoded).
TEST(XmlScannerAttributes, ReadByPosition) {
    XmlScanner s;
    std::size_t count = 0;
    bool right = true;
    // Every attribute is checked by index, and at() one past the end must throw, as
    // std::vector::at does.
    s.OnEmptyTag = [&](const std::string&, const XmlAttributes& a) {
        count = a.size();
        for (std::size_t i = 0; i < a.size(); ++i)
            right = right && a[i].Name == "n" + std::to_string(i) && a[i].Value == "v&" + std::to_string(i);
        EXPECT_THROW(a.at(a.size()), std::out_of_range);
    };
    std::string tag = "<a";
    // 100000 attributes, each value holding &amp;, so decoding is checked at every position of a
    // very long list.
    for (int i = 0; i < 100000; ++i) tag += " n" + std::to_string(i) + "='v&amp;" + std::to_string(i) + "'";
    ASSERT_TRUE(s.Scan(tag + "/>"));
    EXPECT_EQ(count, 100000u);
    EXPECT_TRUE(right);
}

TEST(XmlScannerReferences, OnlyReferencesOfKnownLengthAreDecoded) {
    // A character reference may carry leading zeros up to eleven characters between & and ;.
    EXPECT_EQ(Trace("<a>&#0000000065;</a>"), "<a>'A'</a>");
    // Twelve characters between & and ; are too many, so the reference stays as written.
    EXPECT_EQ(Trace("<a>&#00000000065;</a>"), "<a>'&#00000000065;'</a>");
    // A lone &, a reference without its ; and an empty &; all stay as text, while the &amp; among
    // them is decoded.
    EXPECT_EQ(Trace("<a>&&amp;&#65&;</a>"), "<a>'&&&#65&;'</a>");
}

// Each "&" looks for its ";" only as far as the longest reference: a scan of megabytes of them ends
// (looking to the end of the text for each, it would run for hours).
TEST(XmlScannerReferences, ManyAmpersandsWithoutSemicolonsAreText) {
    // 4u << 20 is 4194304 ampersands, used once in an attribute value and once as text.
    const std::string ampersands(4u << 20, '&');
    std::string events;
    XmlScanner s;
    s.OnStartTag = [&](const std::string& n, const XmlAttributes& a) {
        events += n + "=" + std::string(a.at(0).Value);
    };
    s.OnContent = [&](const std::string& t) { events += t; };
    ASSERT_TRUE(s.Scan("<a v=\"" + ampersands + "\">" + ampersands + "</a>"));
    // EXPECT_TRUE with == rather than EXPECT_EQ, so a failure does not print megabytes of
    // ampersands.
    EXPECT_TRUE(events == "a=" + ampersands + ampersands);
}

TEST(XmlScannerEncoding, Utf8DocumentIsNarrowedToCp1250) {
    EXPECT_EQ(Trace("<?xml version=\"1.0\" encoding=\"utf-8\"?><a v=\"ł\">Żółw</a>"),
              std::string("<a v=ł>'Żółw'</a>"_pl));
    // With no declaration the bytes are read as UTF-8 and narrowed.
    EXPECT_EQ(Trace("<a>Łódź</a>"), std::string("<a>'Łódź'</a>"_pl)); // no declaration: UTF-8
}

TEST(XmlScannerEncoding, Cp1250DocumentIsTakenAsItIs) {
    std::string doc =
        std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>") + std::string("Łódź"_pl) + "</a>";
    EXPECT_EQ(Trace(doc), std::string("<a>'Łódź'</a>"_pl));
    // Bytes that happen to form UTF-8 (Ĺ‚ is C5 82) stay what the declaration says they are.
    doc = std::string("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\"?><a>\xC5\x82</a>");
    // The encoding name matches in upper case too.
    EXPECT_EQ(Trace(doc), "<a>'\xC5\x82'</a>");
}

TEST(XmlScannerEncoding, DeclaredUtf8ButCp1250BytesReadAsCp1250) {
    std::string doc =
        std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?><a v=\"") + std::string("Łąka"_pl) + "\"/>";
    // The declaration says UTF-8 but these bytes are not valid UTF-8, so they are read as
    // Windows-1250, unchanged.
    EXPECT_EQ(Trace(doc), std::string("<a v=Łąka/>"_pl));
}

TEST(XmlScannerMalformed, ArbitraryCutsNeverCrash) {
    std::string doc =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ELEMENT d ANY>]><DANE OPERACJA=\"x\"><TOWAR><KP>1</KP>"
        "<NA><![CDATA[a]]>&amp;&#1;</NA><!-- c --></TOWAR></DANE>";
    // Every prefix, from the empty one to the whole document.
    for (std::size_t cut = 0; cut <= doc.size(); ++cut) Trace(doc.substr(0, cut));
    // Then each byte in turn replaced by '<'; only a return from each scan is required, not any
    // result.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        std::string broken = doc;
        broken[i] = '<';
        Trace(broken);
    }
    SUCCEED();
}

} // namespace
