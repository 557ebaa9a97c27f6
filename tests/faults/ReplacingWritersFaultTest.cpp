// Every writer of a file that another program reads, tried as a hostile disk would: each open,
// write, flush, rename and close it makes fails in turn with a full disk or an I/O error. After
// each try: a failure is reported (never a success without the complete file), every target holds
// its old content or the complete new one, and no temporary file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../bridge/Fakes.h"
#include "FileFaultInjection.h"
#include "base/MFile.h"
#include "base/StringList.h"
#include "bridge/FrmSubiekt.h"
#include "driver/LTools.h"
#include "exchange/KSExpBuf.h"
#include "exchange/KSImpBuf.h"
#include "platform/Cp1250.h"
#include "platform/Locale.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

using fault_injection::FailingCall;
using platform::FileCall;
using testing_support::TempDir;

// Two folders: Subiekt's current folder and pondero's own; the other writers use the first.
struct Scene {
    TempDir current, program;
    std::vector<std::string> shown; // what reached the error dialog
};

enum class TargetKind {
    Replaced, // old content or the complete new one
    Report    // pondero's report: never the old one; on failure a "C" report or none
};

struct Target {
    bool inProgram;
    std::string name;
    TargetKind kind;
};

struct WriterCase {
    const char* name;
    std::vector<Target> targets;
    std::vector<std::string> inputs; // files of the current folder the writer reads
    std::function<void(Scene&)> prepare;
    // Runs the writer; false or an exception is a reported failure.
    std::function<bool(Scene&)> run;
};

const TempDir& FolderOf(const Scene& s, const Target& t) {
    return t.inProgram ? s.program : s.current;
}

std::string OldContent(const Target& t) {
    return t.kind == TargetKind::Report ? "<Typ>OK</Typ> from the previous run" : "old " + t.name + "\r\n";
}

std::string ReadIfThere(const TempDir& d, const std::string& name) {
    return std::filesystem::exists(d.Path() / name) ? d.Read(name) : std::string("<none>");
}

std::vector<std::string> Leftovers(const Scene& s, const WriterCase& w) {
    std::vector<std::string> found;
    for (bool inProgram : {false, true}) {
        std::set<std::string> allowed(w.inputs.begin(), w.inputs.end());
        for (const Target& t : w.targets)
            if (t.inProgram == inProgram) allowed.insert(t.name);
        for (const auto& e : std::filesystem::directory_iterator((inProgram ? s.program : s.current).Path()))
            if (!allowed.count(e.path().filename().string())) found.push_back(e.path().filename().string());
    }
    return found;
}

// ---- the writers ----

const std::string kSettings = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                              "  <cas-polska waga=\"Waga 1\" model=\"lp 1.6\" ip=\"127.0.0.1\" "
                              "port=\"20305\" timeout=\"4000\" retry=\"2\"/>\r\n";

std::string Request(const std::string& operation) {
    std::string goods;
    for (int i = 1; i <= 40; ++i)
        goods += "<TOWAR><KP>" + std::to_string(i) + "</KP><NA>Ser " + std::to_string(i) +
                 "</NA><CE>4.20</CE></TOWAR>\r\n";
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE OPERACJA=\"" + operation +
           "\" IDMODELU=\"7\">\r\n" + goods + "</DANE>\r\n";
}

bool RunPondero(Scene& s) {
    fakes::FakeView view;
    fakes::FakeErrors errors;
    fakes::FakeRunner runner;
    bridge::CasPrtcLibrary library{fakes::CasFunctions()};
    bridge::TFrmSubiekt form(view, errors, runner, library,
                             bridge::BridgeFolders{s.current.Cp1250(), s.program.Cp1250()});
    form.TimerTick();
    s.shown = errors.Shown;
    // Whether the report says "OK" is judged by the caller, once no call fails any more.
    return errors.Shown.empty();
}

void FillSales(KSImpBuf& buf) {
    buf.DataSprzedazy = 46090;
    for (int k = 0; k < 300; ++k)
        buf.AddPlu(std::to_string(5900000000000LL + k), 1 + k % 5, 100 + k, eiBarcode);
}

std::vector<WriterCase> Writers() {
    std::vector<WriterCase> w;
    w.push_back({"sales file", {{false, "sprzedaz.imp", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
                     KSImpBuf buf;
                     FillSales(buf);
                     buf.Save(s.current.File("sprzedaz.imp"), false);
                     return true;
                 }});
    w.push_back({"receipt lines", {{false, "par.txt", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
                     KSImpBuf buf;
                     for (int i = 0; i < 200; ++i)
                         buf.AddLiniaParEx("12" + std::to_string(i), 1, 2.5L, 3, "t", 46090, i, -1, eiNone);
                     buf.SaveOneParag(s.current.File("par.txt"));
                     return true;
                 }});
    w.push_back({"export result", {{false, "wynik.exp", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
                     KSExpBuf buf;
                     for (int plu = 1; plu <= 200; ++plu) {
                         KSTowRec r;
                         r.plu = plu;
                         r.kod = std::to_string(1000 + plu);
                         r.status = r.org_status = stDOD;
                         r.tr_ok = true;
                         buf.DodajRec(&r);
                     }
                     buf.ZapiszWynikEksp(s.current.File("wynik.exp"));
                     return true;
                 }});
    w.push_back({"string list", {{false, "lista.txt", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
                     TStringList list;
                     for (int i = 0; i < 500; ++i) list.Add("wiersz " + std::to_string(i));
                     TMFile::WriteStringsToFile(s.current.File("lista.txt"), list, 64);
                     return true;
                 }});
    w.push_back(
        {"scale.cfg (BufToFile)", {{false, "scale.cfg", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
             TLTools().BufToFile(std::string(375, 'c'), s.current.File("scale.cfg"));
             return true;
         }});
    for (bool append : {false, true})
        w.push_back({append ? "BufToFileEx appending" : "BufToFileEx",
                     {{false, "t.txt", TargetKind::Replaced}},
                     {},
                     nullptr,
                     [append](Scene& s) {
                         TLTools().BufToFileEx("new text\r\n", s.current.File("t.txt"),
                                               s.current.File("t.tmp"), append);
                         return true;
                     }});
    for (const char* op : {"Przesyłanietowarów", "UsuwanieWszystkichTowarów"}) {
        const std::string operation = cp1250::FromUtf8(op);
        w.push_back({op,
                     {{true, "Plufeed.XML", TargetKind::Replaced}, {false, "Raport.xml", TargetKind::Report}},
                     {"Prog_kom.cfg", "ster_uni.xml"},
                     [operation](Scene& s) {
                         s.current.Write("Prog_kom.cfg", kSettings);
                         s.current.Write("ster_uni.xml", Request(operation));
                     },
                     &RunPondero});
    }
    w.push_back({"PROG_KOM.CFG", {{false, "PROG_KOM.CFG", TargetKind::Replaced}}, {}, nullptr, [](Scene& s) {
                     fakes::FakeView view;
                     fakes::FakeErrors errors;
                     fakes::FakeRunner runner;
                     bridge::CasPrtcLibrary library{fakes::CasFunctions()};
                     view.Fields[bridge::SettingsField::IpAddress] = "127.0.0.1";
                     bridge::TFrmSubiekt form(view, errors, runner, library,
                                              bridge::BridgeFolders{s.current.Cp1250(), s.program.Cp1250()});
                     form.SaveSettings();
                     return true;
                 }});
    return w;
}

bool RunCatching(const WriterCase& w, Scene& s, std::string& failure) {
    try {
        return w.run(s);
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
}

void Prepare(const WriterCase& w, Scene& s) {
    if (w.prepare) w.prepare(s);
    for (const Target& t : w.targets) FolderOf(s, t).Write(t.name, OldContent(t));
}

TEST(ReplacingWritersUnderFaults, OldOrCompleteFileAndFailureReported) {
    platform::ScopedLocale locale{platform::LocaleSettings{}};
    platform::SetSleepHook([](std::uint32_t) {});
    for (const WriterCase& w : Writers()) {
        SCOPED_TRACE(w.name);
        // A clean run gives the complete files and the number of calls of each kind.
        std::vector<std::string> complete;
        int counts[fault_injection::kCalls.size()] = {};
        {
            Scene s;
            Prepare(w, s);
            FailingCall counter;
            std::string failure;
            ASSERT_TRUE(RunCatching(w, s, failure)) << failure;
            for (FileCall c : fault_injection::kCalls) counts[static_cast<int>(c)] = counter.Count(c);
            for (const Target& t : w.targets) complete.push_back(ReadIfThere(FolderOf(s, t), t.name));
            EXPECT_EQ(Leftovers(s, w), std::vector<std::string>{});
        }
        for (FileCall call : fault_injection::kCalls) {
            int failures = 0;
            for (int n = 1; n <= counts[static_cast<int>(call)]; ++n) {
                for (std::uint32_t error : {platform::DiskFullError(), platform::InputOutputError()}) {
                    SCOPED_TRACE(std::string(fault_injection::CallName(call)) + " " + std::to_string(n) +
                                 " failing with " + std::to_string(error));
                    Scene s;
                    Prepare(w, s);
                    std::string failure;
                    bool ok;
                    {
                        FailingCall fault(call, n, error);
                        ok = RunCatching(w, s, failure);
                        ASSERT_TRUE(fault.Struck());
                    }
                    // Only the complete new "OK" report tells Subiekt of a success.
                    for (std::size_t i = 0; i < w.targets.size(); ++i)
                        if (w.targets[i].kind == TargetKind::Report &&
                            ReadIfThere(FolderOf(s, w.targets[i]), w.targets[i].name) != complete[i])
                            ok = false;
                    if (!ok) ++failures;
                    // Every write, flush and rename is the writer's own: none may fail unnoticed.
                    // An open or a close may also be of a file that is only read.
                    if (call == FileCall::Write || call == FileCall::Flush || call == FileCall::Rename) {
                        EXPECT_FALSE(ok)
                            << "a failed " << fault_injection::CallName(call) << " reported as success";
                    }
                    for (std::size_t i = 0; i < w.targets.size(); ++i) {
                        const Target& t = w.targets[i];
                        const std::string now = ReadIfThere(FolderOf(s, t), t.name);
                        if (ok) {
                            EXPECT_EQ(now, complete[i]) << t.name << ": success reported without the file";
                        } else if (t.kind == TargetKind::Replaced) {
                            EXPECT_TRUE(now == OldContent(t) || now == complete[i]) << t.name << ": " << now;
                        } else {
                            // Never the old "OK": a "C" report, or none and the error dialog.
                            if (now == "<none>")
                                EXPECT_EQ(s.shown.size(), 1u);
                            else
                                EXPECT_NE(now.find("<Typ>C</Typ>"), std::string::npos)
                                    << now << (s.shown.empty() ? failure : s.shown[0]);
                        }
                    }
                    EXPECT_EQ(Leftovers(s, w), std::vector<std::string>{});
                }
            }
            // A failing call of each kind the writer makes is noticed at least once.
            if (counts[static_cast<int>(call)] > 0) {
                EXPECT_GT(failures, 0) << fault_injection::CallName(call) << " failures never reported";
            }
        }
    }
    platform::SetSleepHook(nullptr);
}

} // namespace
