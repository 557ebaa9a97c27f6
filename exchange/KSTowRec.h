#pragma once
/// \file
/// One goods record of the exchange files: the "PLU" line of the host's export file, and the copy
/// of a goods row that the export buffer hands to and takes from a driver.
#include <cstdint>
#include <string>

#include "exchange/ExchangeTypes.h"
#include "platform/Export.h"

class TLJWords;

/// One goods record: a "PLU" line of the host's export file, or a copy of a goods row of KSExpBuf.
///
/// Texts are Windows-1250 as the file holds them; prices are as the host writes them (scaled by
/// ile_w_kodzie when read). The values after Clear are given in brackets.
struct VXLUMO_API KSTowRec {
    std::int32_t plu;      ///< PLU number (0).
    std::int32_t koldod;   ///< The host's number, carried unchanged into the export result (0).
    std::string kod;       ///< Barcode: the key the goods list is sorted and searched by ("").
    std::string nazwa;     ///< Name ("").
    long double cena;      ///< Active price (0).
    long double cena_hurt; ///< Second price level (0).
    long double cena_noc;  ///< Third price level (0).
    long double cena_dod;  ///< Fourth price level (0).
    std::int32_t stawka;   ///< VAT rate as the host writes it; KSExpBuf::NumerStawki finds its position (0).
    std::int32_t jedn;     ///< Unit identifier of the "JM" lines; KSExpBuf::NazwaJedn names it (0).
    bool czy_wazony;       ///< Sold by weight (false).
    std::int32_t precyzja; ///< Decimal places of the quantity (0).
    bool wagowo_ilosciowy; ///< Sold by weight or by count (false).
    bool opakowanie;       ///< The goods is a returnable container (false).
    bool cena_otwarta;     ///< Open price: the price is entered at the sale (true).
    std::string kod_opakowania;   ///< Code of the container attached to the goods ("0").
    std::int32_t plu_opakowania;  ///< PLU number of that container (0).
    std::int32_t nr_asort;        ///< Assortment group number (0).
    stTow status;                 ///< What to do with the goods on the device (stNONE).
    std::string opis1;            ///< Description line 1 ("").
    std::string opis2;            ///< Description line 2 ("").
    std::string opis3;            ///< Description line 3 ("").
    std::string opis4;            ///< Description line 4 ("").
    std::string PKWiU;            ///< Classification code PKWiU ("").
    std::string SWW;              ///< Classification code SWW ("").
    std::int32_t TerminW;         ///< The goods' term value, carried with the record (0).
    std::int32_t poziom_cen;      ///< Price level made active when read: 1 hurt, 2 dod, 3 noc; -1 none (-1).
    std::int32_t ile_w_kodzie;    ///< Price scale in thousandths: 1000 keeps the prices as written (1000).
    long double fd_dod_rabat_tow; ///< Additional discount of the goods (0).
    std::int32_t nr_buf;          ///< The record's row in the goods buffer; -1 not stored (-1).
    std::string plu_rec;          ///< The device driver's own form of the record, any bytes ("").
    bool tr_ok;                   ///< The record reached the device: reported in the export result (false).
    bool flag;                    ///< Working mark of the list comparison (false).
    bool add_rec;                 ///< Added-record mark: such rows are left out of the export result (false).
    std::string org_barcode;      ///< The barcode as read from the line ("").
    stTow org_status;           ///< The status as read from the line; the export result reports it (stNONE).
    std::int32_t fd_nr_src_buf; ///< Source buffer number, carried with the record (0).
    bool fd_from_ecr;           ///< Made from the device's own goods list (false).
    bool fd_tow_z_kontr;        ///< Made from a customer's discount card (false).

    /// A record with the values after Clear.
    KSTowRec();
    /// Gives every field its value shown in brackets.
    void Clear();
    /// Reads a "PLU" line (words split at ";", word 0 the tag; words 20 and on are optional);
    /// the record is reset first and is left partly filled by a failure. Fails with EConvertError for a
    /// number field that does not convert and with Exception for a bad flag letter or status word.
    void FromLine(const std::string& line);
    /// The same from a splitter already holding the line's words (word 0, the tag, is not read).
    void FromLine(TLJWords& words);
    /// "T"/"t" true, "F"/"f" false; anything else raises Exception "Nieprawidłowy format pliku
    /// eksportowego".
    static bool Bool(char letter);
    /// The first letter of a flag field; an empty field fails with the index-out-of-range error.
    static bool FlagField(const std::string& field);
    /// The price of a level: 1 cena_hurt, 2 cena_noc, 3 cena_dod, anything else cena.
    long double CenaAkt(int level) const;
};

/// The keyword of a status 0..3 ("DOD", "AKT", "CEN", "USU"), or an empty text; a static text.
VXLUMO_API const char* StatusKeyword(int status);
