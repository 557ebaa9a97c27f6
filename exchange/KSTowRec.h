#pragma once
// One goods record of the exchange files: the "PLU" line of the host's export file, and the copy
// of a goods row that the export buffer hands to and takes from a driver.
#include <cstdint>
#include <string>

#include "exchange/ExchangeTypes.h"
#include "platform/Export.h"

class TLJWords;

struct VXLUMO_API KSTowRec {
    std::int32_t plu;
    std::int32_t koldod;
    std::string kod;
    std::string nazwa;
    long double cena;
    long double cena_hurt;
    long double cena_noc;
    long double cena_dod;
    std::int32_t stawka;
    std::int32_t jedn;
    bool czy_wazony;
    std::int32_t precyzja;
    bool wagowo_ilosciowy;
    bool opakowanie;
    bool cena_otwarta;
    std::string kod_opakowania;
    std::int32_t plu_opakowania;
    std::int32_t nr_asort;
    stTow status;
    std::string opis1;
    std::string opis2;
    std::string opis3;
    std::string opis4;
    std::string PKWiU;
    std::string SWW;
    std::int32_t TerminW;
    std::int32_t poziom_cen;
    std::int32_t ile_w_kodzie;
    long double fd_dod_rabat_tow;
    std::int32_t nr_buf;
    std::string plu_rec;
    bool tr_ok;
    bool flag;
    bool add_rec;
    std::string org_barcode;
    stTow org_status;
    std::int32_t fd_nr_src_buf;
    bool fd_from_ecr;
    bool fd_tow_z_kontr;

    KSTowRec();
    void Clear();
    /// Reads a "PLU" line; the record is reset first. Fails with EConvertError for a number field
    /// that does not convert and with Exception for a bad flag letter or status word.
    void FromLine(const std::string& line);
    /// The same from a splitter already holding the line's words (word 0, the tag, is not read).
    void FromLine(TLJWords& words);
    /// "T"/"t" true, "F"/"f" false, anything else fails.
    static bool Bool(char letter);
    /// The first letter of a flag field; an empty field fails with the index-out-of-range error.
    static bool FlagField(const std::string& field);
    /// The price of a level: 1 cena_hurt, 2 cena_noc, 3 cena_dod, anything else cena.
    long double CenaAkt(int level) const;
};

/// The keyword of a status 0..3, or an empty text.
VXLUMO_API const char* StatusKeyword(int status);
