/*
 * Tests GoodsDocument, which builds an XML header from ScaleSettings and turns start-tag, text and
 * end-tag events into one REKORD line per TOWAR item, closing with the DANE and CAS_POLSKA lines.
 * Header tests compare whole texts against a template. Record tests drive the three event handlers
 * through Feed or through the one-character event prefixes of Records. Other tests check that
 * DeleteDocument swaps the action and appends a fixed PLU range, and a table checks ConvertPrice's
 * hundredths under a chosen decimal separator.
 */
#include "bridge/GoodsDocument.h"

#include <gtest/gtest.h>

#include "platform/Cp1250.h"
#include "platform/Locale.h"

namespace {

using bridge::GoodsDocument;
using bridge::ScaleSettings;

// Compared byte for byte, so the CRLF endings, leading spaces and trailing spaces all matter; '@'
// marks where the RODZAJWAGI text goes.
const std::string kHeaderLines = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                 " <CAS_POLSKA> <Komunikacja>\r\n"
                                 " <Typ>TCPIP</Typ>\r\n"
                                 " <Adres>10.0.0.7</Adres>\r\n"
                                 " <Port>20304</Port>\r\n"
                                 " <Interval>5000</Interval>\r\n"
                                 " <Retry>3</Retry>\r\n"
                                 " <TYPWAGI>LP</TYPWAGI>\r\n"
                                 " <RODZAJWAGI>@</RODZAJWAGI>\r\n"
                                 " <PASEKPOSTEPU>1</PASEKPOSTEPU> \r\n"
                                 " <DEBUGMESS>1</DEBUGMESS>\r\n"
                                 " <AKCJA>WYSYLKA</AKCJA>\r\n"
                                 " <TYPDANYCH>PLU</TYPDANYCH>\r\n"
                                 " </Komunikacja>\r\n"
                                 " <DEFAULT DEPARTMENT=\"1\" PLUTYPE=\"1\" />\r\n"
                                 " <DANE> \r\n";

// Only the first '@' is replaced; the template holds exactly one, and none of the kinds passed in
// contain one.
std::string Header(const std::string& rodzaj) {
    std::string h = kHeaderLines;
    h.replace(h.find('@'), 1, rodzaj);
    return h;
}

TEST(GoodsHeader, ModelGivesScaleKindOnlyTypeStaysLp) {
    struct Row {
        const char* Model;
        const char* Kind;
    };
    // "LP 1.6" becomes "LP16", but "LP 1.6 " with a trailing space is copied unchanged, so only an
    // exact match is rewritten; every case still expects TYPWAGI LP.
    for (Row r : {Row{"LP 1.6", "LP16"}, Row{"CL5000", "CL5000"}, Row{"POSSCALE", "POSSCALE"},
                  Row{"CL5000JR", "CL5000JR"}, Row{"LP 1.6 ", "LP 1.6 "}}) {
        ScaleSettings s;
        s.IpAddress = "10.0.0.7";
        s.Model = r.Model;
        GoodsDocument d;
        d.BuildHeader(s);
        EXPECT_EQ(d.Text(), Header(r.Kind)) << r.Model;
    }
}

TEST(GoodsHeader, FieldTextsAreEscaped) {
    ScaleSettings s;
    s.IpAddress = "a&b<c\"d";
    GoodsDocument d;
    d.BuildHeader(s);
    // The ampersand and '<' are escaped, while the double quote stays raw inside element text.
    EXPECT_NE(d.Text().find(" <Adres>a&amp;b&lt;c\"d</Adres>\r\n"), std::string::npos);
}

// Feeds the goods handlers as the request scan does: names and text upper-cased already.
struct Feed {
    GoodsDocument& d;
    Feed& Item(std::initializer_list<std::pair<const char*, const char*>> elements) {
        d.StartTag("TOWAR");
        for (auto [name, text] : elements) {
            d.StartTag(name);
            // Empty text sends no Content event, so the element gets only its start and end tags.
            if (*text) d.Content(text);
            d.EndTag(name);
        }
        d.EndTag("TOWAR");
        return *this;
    }
};

// Traced from the expected lines: CE "4.20" gives UNITPRICE "420", and both NA elements give
// NAZWA01, the empty one as "". Lower-case "Wł" gives NAZWA02, while OP and UW add nothing. Item
// lines start with two spaces after REKORD.
TEST(GoodsRecords, OneLinePerItemInTheOrderElementsEnd) {
    platform::ScopedLocale pl(platform::LocaleSettings{});
    GoodsDocument d;
    d.BuildHeader(ScaleSettings{});
    std::string header = d.Text();
    Feed{d}
        .Item({{"KP", "1"}, {"NA", "SER"}, {"CE", "4.20"}})
        .Item({{"NA", "A&B \"X\""},
               {"NA", ""},
               {"OP", "X"},
               {"Wł"_pl.data(), "ŁÓDź"_pl.data()},
               {"GR", "2"},
               {"KK", "77"},
               {"DK", "5900"},
               {"UW", "Y"}});
    // Ending DANE appends the closing lines, and nothing else does so in these tests.
    d.EndTag("DANE");
    EXPECT_EQ(d.Text(), header +
                            "<REKORD  PLU=\"1\" NAZWA01=\"SER\" UNITPRICE=\"420\"/>\r\n"
                            "<REKORD  NAZWA01=\"A&amp;B &quot;X&quot;\" NAZWA01=\"\" NAZWA02=\"" +
                            std::string("ŁÓDź"_pl) +
                            "\" GROUP=\"2\" ITEMCODE=\"77\" BARCODE1=\"5900\"/>\r\n"
                            " </DANE> \r\n</CAS_POLSKA>");
}

// Events as the request scan gives them: "<NAME" a start tag, "/NAME" an end tag, "'TEXT" text.
std::string Records(std::initializer_list<const char*> events) {
    GoodsDocument d;
    for (std::string_view e : events) {
        // The first character picks the handler, and the rest from index 1 is the tag name or the
        // text.
        if (e[0] == '<') d.StartTag(e.substr(1));
        if (e[0] == '/') d.EndTag(e.substr(1));
        if (e[0] == '\'') d.Content(e.substr(1));
    }
    return d.Text();
}

TEST(GoodsRecords, TextBelongsToTheElementThatEndsAfterIt) {
    // "SER" goes to the first /NA. The second /NA has no new text and writes NAZWA01="". A /CE
    // with no start tag still writes UNITPRICE="0", so fields are written at their end tag.
    EXPECT_EQ(Records({"<TOWAR", "<NA", "'SER", "/NA", "/NA", "<KP", "'1", "/KP", "/CE", "/TOWAR"}),
              "<REKORD  NAZWA01=\"SER\" NAZWA01=\"\" PLU=\"1\" UNITPRICE=\"0\"/>\r\n");
}

TEST(GoodsRecords, GoodsFieldsCountOnlyInsideAnOpenItem) {
    // The KP, NA and /TOWAR before the first TOWAR give nothing. The NA after the item closes and
    // the extra /TOWAR also give nothing, so only the open item writes a line.
    EXPECT_EQ(Records({"<KP", "'7", "/KP", "/NA", "/TOWAR", "<TOWAR", "<KP", "'1", "/KP", "/TOWAR", "<NA",
                       "'X", "/NA", "/TOWAR", "/TOWAR"}),
              "<REKORD  PLU=\"1\"/>\r\n");
}

TEST(GoodsRecords, UpperCaseLWithStrokeIsNotTheSecondName) {
    GoodsDocument d;
    d.StartTag("TOWAR");
    d.StartTag("WŁ"_pl.data());
    d.Content("X");
    d.EndTag("WŁ"_pl.data());
    d.EndTag("TOWAR");
    // Upper-case "WŁ" matches no field, yet an item with no known field still writes "<REKORD />".
    EXPECT_EQ(d.Text(), "<REKORD />\r\n");
}

TEST(GoodsRecords, NoGoodsGiveHeaderAndClosingLines) {
    GoodsDocument d;
    d.BuildHeader(ScaleSettings{});
    std::string header = d.Text();
    d.StartTag("DANE");
    d.EndTag("DANE");
    EXPECT_EQ(d.Text(), header + " </DANE> \r\n</CAS_POLSKA>");
}

// The fed item is ignored. The header uses CL5000 when Model is unset and KASOWANIE in place of
// WYSYLKA, then adds a single-line Record with spaces instead of CRLF.
TEST(GoodsDelete, HeaderWithDeleteActionAndRecordWhateverFollowed) {
    ScaleSettings s;
    s.IpAddress = "10.0.0.7";
    GoodsDocument d;
    d.BuildHeader(s);
    Feed{d}.Item({{"KP", "1"}});
    d.EndTag("DANE");
    std::string expected = Header("CL5000");
    expected.replace(expected.find("WYSYLKA"), 7, "KASOWANIE");
    expected += "<Record PLUSTART=\"1\" PLUKONIEC=\"9999\" /> </DANE> </CAS_POLSKA>";
    EXPECT_EQ(d.DeleteDocument(), expected);
}

struct PriceCase {
    const char* Text;
    char Separator;
    const char* Expected;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << "'" << c.Text << "' sep " << c.Separator;
}

class ConvertPriceTable : public testing::TestWithParam<PriceCase> {};

TEST_P(ConvertPriceTable, HundredthsInTheLocaleForm) {
    platform::LocaleSettings settings;
    settings.DecimalSeparator = GetParam().Separator;
    platform::ScopedLocale scoped(settings);
    EXPECT_EQ(GoodsDocument::ConvertPrice(GetParam().Text), GetParam().Expected);
}

// Input accepts '.' and also the locale separator: "12,5" gives 1250 under ',' but 0 under '.'.
// The separator also shapes the output's fraction ("1234,5"). Empty, unparseable or overflowing
// text gives "0", and results past 15 digits switch to exponent form, as with "1e+16".
INSTANTIATE_TEST_SUITE_P(
    Prices, ConvertPriceTable,
    testing::Values(PriceCase{"12.50", ',', "1250"}, PriceCase{"3", ',', "300"}, PriceCase{"0.99", ',', "99"},
                    PriceCase{"12.345", ',', "1234,5"}, PriceCase{"12.345", '.', "1234.5"},
                    PriceCase{"12,5", ',', "1250"}, PriceCase{"12,5", '.', "0"},
                    PriceCase{" \t4.20\r\n", ',', "420"}, PriceCase{"-1.5", ',', "-150"},
                    PriceCase{"1e2", ',', "10000"}, PriceCase{"", ',', "0"}, PriceCase{"abc", ',', "0"},
                    PriceCase{"1.2.3", ',', "0"}, PriceCase{"1e", ',', "0"}, PriceCase{"1e99999", ',', "0"},
                    PriceCase{"0.1", ',', "10"}, PriceCase{"123456789012.34", ',', "12345678901234"},
                    // Around the whole-number forms written without a
                    // general number conversion.
                    PriceCase{"+5", ',', "500"}, PriceCase{".5", ',', "50"}, PriceCase{"5.", ',', "500"},
                    PriceCase{"007.10", ',', "710"}, PriceCase{"-0.00", ',', "0"},
                    PriceCase{"9999999999999.99", ',', "999999999999999"},
                    PriceCase{"99999999999999.99", ',', "1e+16"}));

} // namespace
