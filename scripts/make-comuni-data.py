#!/usr/bin/env python3
"""Builds core/schema/comuni.tsv (the delivered municipalities) from the ISTAT-based list.

Usage: make-comuni-data.py SOURCE.tsv OUT.tsv
The region list and its two-digit codes are the ones the program offers for F24 payments;
Trentino Alto Adige splits by province (BZ Bolzano, TN Trento).
"""
import csv
import sys

REGIONS = ["ABRUZZO", "BASILICATA", "BOLZANO", "CALABRIA", "CAMPANIA", "EMILIA ROMAGNA", "FRIULI",
           "LAZIO", "LIGURIA", "LOMBARDIA", "MARCHE", "MOLISE", "PIEMONTE", "PUGLIA", "SARDEGNA",
           "SICILIA", "TOSCANA", "TRENTO", "UMBRIA", "VALLE D'AOSTA", "VENETO"]

SOURCE_NAMES = {
    "Abruzzo": "ABRUZZO", "Basilicata": "BASILICATA", "Calabria": "CALABRIA", "Campania": "CAMPANIA",
    "Emilia Romagna": "EMILIA ROMAGNA", "Friuli Venezia Giulia": "FRIULI", "Lazio": "LAZIO",
    "Liguria": "LIGURIA", "Lombardia": "LOMBARDIA", "Marche": "MARCHE", "Molise": "MOLISE",
    "Piemonte": "PIEMONTE", "Puglia": "PUGLIA", "Sardegna": "SARDEGNA", "Sicilia": "SICILIA",
    "Toscana": "TOSCANA", "Umbria": "UMBRIA", "Valle d'Aosta": "VALLE D'AOSTA", "Veneto": "VENETO",
}


def region_of(name, province):
    if name == "Trentino Alto Adige":
        return {"BZ": "BOLZANO", "TN": "TRENTO"}[province]
    return SOURCE_NAMES[name]


def main(src, out):
    rows = [["0", "", "", "", "", "", "", ""]]
    with open(src, encoding="utf-8", newline="") as f:
        for r in csv.DictReader(f, delimiter="\t"):
            region = region_of(r["regione"], r["sigla"])
            code = REGIONS.index(region) + 1
            rows.append([r["codice_catastale"], r["nome"].upper(), r["sigla"], r["cap"], r["prefisso"],
                         region[:3], "%02d" % code, r["zona_istat"]])
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("id\tcomune\tpr\tcap\tprefisso\treg\tcoreg\tzona\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
