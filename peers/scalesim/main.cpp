// scalesim: a CAS label scale as far as the stand-ins need one. It holds a PLU table and
// answers the line protocol described in peers/README.md on 127.0.0.1.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Console.h"
#include "common/ScaleClient.h"
#include "platform/Files.h"
#include "scalesim/PluTable.h"
#include "scalesim/ScaleServer.h"
#include "scalesim/ScaleService.h"

namespace {

// Set by the signal handler and read by ScaleServer::Run between waits.
std::atomic<bool> g_stop{false};

// Only sets the flag. The server stops when it next checks it.
extern "C" void OnSignal(int) {
    g_stop = true;
}

int Serve(int port, const std::string& db, const std::string& portFile) {
    peers::PluTable table(db);
    std::string error;
    // The table is loaded before the port is opened, so a database that fails to load never leaves
    // a listening socket behind.
    if (!table.Load(error)) {
        peers::PrintLine(stderr, "scalesim: " + error);
        return 1;
    }
    // bound is both input and output: 0 asks for a free port, and Listen writes back the port it
    // took.
    auto bound = static_cast<std::uint16_t>(port);
    peers::Socket listener = peers::Listen(bound, error);
    if (!listener.Valid()) {
        peers::PrintLine(stderr, "scalesim: " + error);
        return 1;
    }
    // The port is printed as the first stdout line and flushed at once, so a parent reading the
    // pipe sees it before Run blocks.
    std::printf("%u\n", unsigned(bound));
    std::fflush(stdout);
    // The port file is written only after the listener is bound, so the port it names is already
    // listening.
    if (!portFile.empty() && !platform::WriteFileReplacing(portFile, std::to_string(bound) + "\n")) {
        peers::PrintLine(stderr, "scalesim: cannot write " + portFile);
        return 1;
    }
    // The handlers are installed only after startup. A signal that arrives earlier gets the
    // default handling.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    peers::ScaleService service(table);
    peers::ScaleServer server(std::move(listener), service);
    server.Run(g_stop);
    return 0;
}

// dump prints each record in the same line form that DecodeRecord reads. send joins its words with
// single spaces into one request line.
int Client(int port, const std::vector<std::string>& request, bool dump) {
    peers::ScaleClient client;
    std::string error;
    if (!client.Connect("127.0.0.1", static_cast<std::uint16_t>(port), error)) {
        peers::PrintLine(stderr, "scalesim: 127.0.0.1:" + std::to_string(port) + ": " + error);
        return 1;
    }
    if (dump) {
        std::vector<peers::PluRecord> records;
        if (!client.Dump(records, error)) {
            peers::PrintLine(stderr, "scalesim: " + error);
            return 1;
        }
        for (const auto& r : records) peers::PrintLine(stdout, peers::EncodeRecord(r));
        return 0;
    }
    std::string line;
    for (const auto& word : request) line += (line.empty() ? "" : " ") + word;
    std::string reply;
    bool ok = client.Request(line, reply);
    // Puts "OK" or "ERR" in front of the reply according to Request's result, and the exit code
    // follows the same result.
    peers::PrintLine(ok ? stdout : stderr, (ok ? "OK " : "ERR ") + reply);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"CAS scale simulator on 127.0.0.1 (line protocol: see peers/README.md)"};
    int port = 0;
    std::string db, portFile;
    // The range allows 0 here so the server can take a free port, while the client subcommands
    // require 1..65535.
    app.add_option("--port", port, "TCP port to listen on; 0 takes a free one (printed first)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "file that keeps the PLU table (loaded at start, saved after each change)");
    app.add_option("--port-file", portFile, "also write the port into this file");

    // Both subcommands write their --port into this one variable, because only one of them runs.
    int clientPort = 0;
    auto* dump = app.add_subcommand("dump", "print the PLU table of a running simulator, one PLU a line");
    dump->add_option("--port", clientPort, "port of the running simulator")
        ->required()
        ->check(CLI::Range(1, 65535));

    std::vector<std::string> request;
    auto* send = app.add_subcommand("send", "send one request line to a running simulator, print the reply");
    send->add_option("--port", clientPort, "port of the running simulator")
        ->required()
        ->check(CLI::Range(1, 65535));
    send->add_option("request", request, "the request, e.g. CLEAR or DEL 12")->required();

    peers::Arguments args(argc, argv);
    CLI11_PARSE(app, args.Count(), args.Values());
    // A subcommand is checked for first. Without one, the program serves.
    if (*dump) return Client(clientPort, {}, true);
    if (*send) return Client(clientPort, request, false);
    return Serve(port, db, portFile);
}
