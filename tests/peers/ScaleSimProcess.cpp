/*
 * Starts and drives the simulator peer program for tests. The constructor launches it on port 0
 * with a port file and then reads back the port it chose. Dump and Set each open a fresh client
 * connection to that port on the loopback address. Stop, also run by the destructor, asks the
 * simulator to shut down, waits, kills it if needed and returns its exit code. Failures are
 * recorded as non-fatal test failures, leaving process_ empty or port_ at 0.
 */
#include "ScaleSimProcess.h"

#include <gtest/gtest.h>

#include "common/ScaleClient.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/PortFile.h"

namespace peers_test {

// On Windows ".exe" is added unless the name already ends with it, so "scalesim" and
// "scalesim.exe" give the same path; elsewhere the name is taken as given, beside the test
// executable.
std::string PeerProgram(const std::string& name) {
#if defined(_WIN32)
    bool hasExe = name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0;
    return platform::ExecutableDirectory() + name + (hasExe ? "" : ".exe");
#else
    return platform::ExecutableDirectory() + name;
#endif
}

// Returns the exit code, or -1 after recording a failure when the program cannot start or runs
// past 60 s; an overrunning program is killed and given 5 s more to go.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    auto process = platform::Process::Start(program, args, folder);
    if (!process) {
        ADD_FAILURE() << "cannot start " << program;
        return -1;
    }
    if (!process->Wait(60000)) {
        process->Kill();
        process->Wait(5000);
        ADD_FAILURE() << program << " did not end within 60 s";
        return -1;
    }
    return process->ExitCode();
}

ScaleSimProcess::ScaleSimProcess(const testing_support::TempDir& dir, const std::string& dbName) {
    std::string portFile = dir.File("scalesim.port");
    platform::DeleteFile(portFile); // an earlier simulator's port must not be taken for this one's
    // Port 0 lets the simulator choose a free port, which it writes into portFile.
    std::vector<std::string> args{"--port", "0", "--port-file", portFile};
    if (!dbName.empty()) {
        args.push_back("--db");
        args.push_back(dir.File(dbName));
    }
    process_ = platform::Process::Start(PeerProgram("scalesim"), args, dir.Cp1250());
    if (!process_) {
        ADD_FAILURE() << "cannot start scalesim";
        return;
    }
    // port_ stays 0 if the port file never appears; Stop then sends no shutdown request.
    port_ = testing_support::WaitForPortFile(*process_, portFile);
    if (port_ == 0) ADD_FAILURE() << "scalesim did not report its port";
}

ScaleSimProcess::~ScaleSimProcess() {
    Stop();
}

// Returns -1 when never started, already stopped, or killed after 10 s; the SHUTDOWN request is
// best effort. Resetting process_ makes a second call, such as the destructor's, return -1 at
// once.
int ScaleSimProcess::Stop() {
    if (!process_) return -1;
    if (process_->IsRunning() && port_ != 0) {
        peers::ScaleClient client;
        std::string error, reply;
        if (client.Connect("127.0.0.1", port_, error)) client.Request("SHUTDOWN", reply);
    }
    int code = -1;
    if (process_->Wait(10000)) {
        code = process_->ExitCode();
    } else {
        process_->Kill();
        process_->Wait(5000);
    }
    process_.reset();
    return code;
}

std::vector<peers::PluRecord> ScaleSimProcess::Dump() {
    peers::ScaleClient client;
    std::string error;
    std::vector<peers::PluRecord> records;
    // On any failure the test fails, but the records read so far, possibly none, are still
    // returned.
    if (!client.Connect("127.0.0.1", port_, error) || !client.Dump(records, error))
        ADD_FAILURE() << "dump failed: " << error;
    return records;
}

void ScaleSimProcess::Set(const peers::PluRecord& record) {
    peers::ScaleClient client;
    std::string error;
    if (!client.Connect("127.0.0.1", port_, error) || !client.Set(record, error))
        ADD_FAILURE() << "SET failed: " << error;
}

// Only the number and the first name are set; every other field keeps PluRecord's defaults.
peers::PluRecord Plu(int plu, const std::string& name) {
    peers::PluRecord r;
    r.plu = plu;
    r.name1 = name;
    return r;
}

} // namespace peers_test
