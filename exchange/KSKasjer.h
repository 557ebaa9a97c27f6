#pragma once
// A cashier ("OPER") and a currency ("WAL") of the host's export file. Each keeps the words of its
// record and converts one only when asked, so that a bad field fails only the question about it.
#include <memory>
#include <string>

#include "platform/Export.h"

class TLJWords;

class VXLUMO_API KSKasjer {
public:
    explicit KSKasjer(const std::string& text);
    KSKasjer(int numer, const std::string& nazwisko, int poziomUprawnien, const std::string& identyfikator,
             const std::string& kodKarty);
    ~KSKasjer();
    KSKasjer(const KSKasjer&) = delete;
    KSKasjer& operator=(const KSKasjer&) = delete;

    int GetNumer() const;
    std::string GetNazwisko() const;
    int GetPoziomUprawnien() const;
    std::string GetIdentyfikator() const;
    std::string GetKodKarty() const;

private:
    std::unique_ptr<TLJWords> words_;
};

class VXLUMO_API KSWaluta {
public:
    explicit KSWaluta(const std::string& text);
    ~KSWaluta();
    KSWaluta(const KSWaluta&) = delete;
    KSWaluta& operator=(const KSWaluta&) = delete;

    std::string GetKod() const;
    std::string GetNazwa() const;
    int GetKurs() const;
    bool GetCzyDomyslna() const;
    bool GetCzyMoznaWydawacReszte() const;

private:
    std::unique_ptr<TLJWords> words_;
};
