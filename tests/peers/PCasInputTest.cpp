// The communication program's configuration, scale.cfg (the export file is read by KSExpBuf).
#include <gtest/gtest.h>

#include "pcas/ScaleCfg.h"
#include "platform/Cp1250.h"

using peers::ScaleCfg;

namespace {
// A complete file with CRLF lines, blank lines and BCD_FORMAT twice. The refusal test appends one
// line after the valid entry with the same key and expects the read to fail.
const std::string kConfig =
    "SCALE_NO;1\r\nCAS_SCALE_TYPE;CL5000\r\nMEDIUM;TCPIP\r\nIP_ADDRESS;127.0.0.1\r\nIP_PORT;20304\r\n"
    "RS232_PORT;COM1\r\nRS232_SPEED;19200\r\nADD_CFG;\r\n\r\nFILE_KASA_EXP;C:\\WYM\\kasa.exp\r\n"
    "FILE_WYNIK_EXP;C:\\WYM\\wynik.exp\r\n\r\nBCD_FORMAT;2WWWWWW\r\nBCD_FORMAT;28WWWW\r\n\r\n"
    "EXPORT_KIND;REPLACE\r\nWEIGHED_ITEMS;LONG\r\nPLU_FROM;BARCODE\r\nBARCODE_MIN;1\r\nBARCODE_MAX;999\r\n"
    "PREFIX;29\r\nSUBGROUP;N\r\nSUBGROUP_NO;\r\n";
} // namespace

// Both BCD_FORMAT entries are kept in file order. REPLACE sets replace, and BARCODE sets
// pluFromBarcode.
TEST(ScaleCfg, ReadsTheDriversFile) {
    ScaleCfg cfg;
    std::string error;
    ASSERT_TRUE(peers::ReadScaleCfg(kConfig, "C:\\CFG\\", cfg, error)) << error;
    EXPECT_EQ(cfg.scaleNo, 1);
    EXPECT_EQ(cfg.ipAddress, "127.0.0.1");
    EXPECT_EQ(cfg.ipPort, 20304);
    EXPECT_EQ(cfg.kasaExp, "C:\\WYM\\kasa.exp");
    EXPECT_EQ(cfg.wynikExp, "C:\\WYM\\wynik.exp");
    EXPECT_EQ(cfg.bcdFormats, (std::vector<std::string>{"2WWWWWW", "28WWWW"}));
    EXPECT_TRUE(cfg.replace);
    EXPECT_TRUE(cfg.pluFromBarcode);
    EXPECT_EQ(cfg.barcodeMin, 1);
    EXPECT_EQ(cfg.barcodeMax, 999);
}

// Without FILE_ entries, the exchange paths are the given folder plus the fixed names, so "/wym/"
// gives "/wym/kasa.exp". FolderOf keeps the trailing backslash, and a bare file name gives an
// empty folder.
TEST(ScaleCfg, FindsTheExchangeFilesBesideItWhenNotNamed) {
    ScaleCfg cfg;
    std::string error;
    ASSERT_TRUE(peers::ReadScaleCfg("MEDIUM;TCPIP\nIP_ADDRESS;127.0.0.1\nIP_PORT;1\n", "/wym/", cfg, error))
        << error;
    EXPECT_EQ(cfg.kasaExp, "/wym/kasa.exp");
    EXPECT_EQ(cfg.wynikExp, "/wym/wynik.exp");
    EXPECT_FALSE(cfg.replace);
    EXPECT_FALSE(cfg.pluFromBarcode);
    EXPECT_EQ(peers::FolderOf("C:\\WYM\\scale.cfg"), "C:\\WYM\\");
    EXPECT_EQ(peers::FolderOf("scale.cfg"), "");
}

TEST(ScaleCfg, RefusesWhatTheExportCannotGoOnWithout) {
    const std::pair<std::string, std::string> cases[] = {
        {"MEDIUM;RS232\r\n", "Nieobsługiwane medium: RS232 (obsługiwane jest tylko TCPIP)"},
        {"IP_ADDRESS;\r\n", "Brak adresu IP wagi w pliku scale.cfg"},
        {"IP_PORT;0\r\n", "Nieprawidłowa wartość IP_PORT w pliku scale.cfg: 0"},
        {"IP_PORT;abc\r\n", "Nieprawidłowa wartość IP_PORT w pliku scale.cfg: abc"},
        {"BARCODE_MAX;\r\n", "Nieprawidłowa wartość BARCODE_MAX w pliku scale.cfg: "},
    };
    // Each case starts with a fresh ScaleCfg and error, so nothing from an earlier case carries
    // over.
    for (const auto& [line, message] : cases) {
        ScaleCfg cfg;
        std::string error;
        EXPECT_FALSE(peers::ReadScaleCfg(kConfig + line, "", cfg, error)) << line;
        // The message is converted from CP1250 before the compare, because the expected texts in
        // this source are UTF-8.
        EXPECT_EQ(cp1250::ToUtf8(error), message);
    }
}
