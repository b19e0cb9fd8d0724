/*
 * Draws the F24 EP form, one page per stored row, and the archive's tabular summaries. The form
 * starts from pixel tables that tx, ty and tl turn into tenths of a millimetre; render walks the
 * rows and drawPage puts down the fixed artwork first, then the values, looked up by column name
 * in the row or in the paying body's map. A summary is filled by forTotals or forCode, which store
 * columns, rows and total as finished text. Its render then only places that text, with
 * printkit::Pages calling back for header and footer.
 */
#include "f24epreport.h"

#include "f24eplines.h"
#include "formats.h"
#include "printkit.h"

#include <QDate>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The form is laid out in pixels of a 96 dpi A4 page (794 x 1123), from the top-left
// corner of its band, 8 pixels from the page's left edge and 11 from its top.
constexpr double kTenthsPerPixel = 254.0 / 96.0;
constexpr int kBandX = 8, kBandY = 11;

int tx(double x)
{
    // Adding 0.5 before the cut to int rounds to the nearest unit: x = 24 gives (8 + 24) * 2.6458
    // = 84.67, so 85.
    return int((kBandX + x) * kTenthsPerPixel + 0.5);
}

int ty(double y)
{
    return int((kBandY + y) * kTenthsPerPixel + 0.5);
}

// A length takes no band offset, unlike tx and ty, so a width must not go through tx.
int tl(double length)
{
    return int(length * kTenthsPerPixel + 0.5);
}

QRect px(double x, double y, double w, double h)
{
    // Corner and size are rounded apart, so a right edge can lie one unit off tx(x + w): for x =
    // 24, w = 738 it is 85 + 1953 = 2038, while tx(762) is 2037.
    return QRect(tx(x), ty(y), tl(w), tl(h));
}

const QColor kBar(0xd9, 0xd9, 0xd9);

// The boxes and rules of the form: x, y, width, height.
struct Box {
    int x, y, w, h;
};
constexpr Box kBoxes[] = {
    {624, 27, 133, 22},  {24, 124, 738, 898}, {170, 210, 580, 20}, {206, 279, 49, 20},  {270, 279, 483, 20},
    {530, 311, 223, 20}, {36, 376, 49, 20},   {102, 376, 197, 20}, {414, 376, 339, 20}, {464, 785, 81, 17},
    {553, 785, 100, 17}, {657, 785, 100, 17}, {464, 833, 296, 17}, {565, 850, 8, 16},   {24, 938, 737, 85},
    {34, 955, 153, 62},  {187, 955, 37, 62},  {224, 955, 523, 62},
};
constexpr Box kBars[] = {{24, 124, 738, 17}, {25, 337, 736, 17}, {24, 1018, 737, 27}};
// Only x, y and w count here; the rule is drawn along the top of the rectangle and the height is
// ignored.
constexpr Box kHorizontalRules[] = {{35, 983, 152, 7}};
// The rule runs down the middle of the width: x = 72, w = 6 puts it at 75, from y = 988 to 1018.
constexpr Box kVerticalRules[] = {{72, 988, 6, 30}, {112, 988, 6, 30}, {230, 986, 6, 32}, {735, 986, 6, 32}};

// A fixed caption: where it starts, its width, its size.
struct Caption {
    int x, y, w;
    double pt;
    bool bold;
    // UTF-8; a line break in it makes drawPage reserve height for one more line.
    const char *text;
};
constexpr Caption kCaptions[] = {
    {630, 29, 40, 6, false, "Mod."},
    {660, 26, 40, 11, true, "F24"},
    {700, 29, 56, 6, false, "Enti pubblici"},
    {30, 70, 560, 8, true, "DELEGA IRREVOCABILE"},
    {30, 90, 560, 11, true, "MODELLO DI PAGAMENTO F24 ENTI PUBBLICI"},
    {30, 125, 400, 7, true, "CONTRIBUENTE"},
    {30, 146, 600, 6, true, "DATI DELL'ENTE PUBBLICO CHE EFFETTUA IL VERSAMENTO"},
    {30, 177, 130, 7, true, "CODICE FISCALE"},
    {30, 208, 135, 6, true, "DENOMINAZIONE o\nRAGIONE SOCIALE"},
    {30, 252, 720, 6, true, "DATI DA INDICARE IN CASO DI PAGAMENTI EFFETTUATI PER CONTO DI ALTRI SOGGETTI"},
    {30, 283, 175, 5.5, false, "VERSAMENTO EFFETTUATO IN QUALITA' DI"},
    {30, 311, 495, 5.5, false,
     "PER CONTO DI - indicare il codice fiscale del soggetto per conto del quale si effettua il pagamento"},
    {30, 338, 400, 7, true, "DETTAGLIO VERSAMENTO"},
    {37, 364, 70, 5, false, "codice ufficio"},
    {103, 364, 100, 5, false, "codice atto"},
    {415, 364, 300, 5, false, "Identificativo operazione tributi locali"},
    {67, 415, 60, 5, false, "sezione"},
    {156, 407, 50, 5, false, "codice tributo/\ncausale"},
    {246, 415, 40, 5, false, "codice"},
    {334, 415, 80, 5, false, "estremi identificativi"},
    {428, 415, 60, 5, false, "riferimento A"},
    {494, 415, 60, 5, false, "riferimento B"},
    {560, 415, 95, 5, false, "importi a debito versati"},
    {656, 415, 100, 5, false, "importi a credito compensati"},
    {466, 786, 77, 6.5, true, "TOTALE"},
    {545, 786, 8, 6.5, true, "X"},
    {649, 786, 8, 6.5, true, "Y"},
    {470, 834, 290, 6.5, true, "SALDO FINALE (X - Y)"},
    {470, 852, 90, 6.5, true, "EURO"},
    {566, 851, 8, 6.5, true, "+"},
    {30, 940, 300, 7, true, "ESTREMI DEL VERSAMENTO"},
    {40, 963, 140, 6, true, "DATA"},
    {40, 989, 30, 4.5, false, "giorno"},
    {81, 989, 30, 4.5, false, "mese"},
    {124, 989, 40, 4.5, false, "anno"},
    {230, 962, 510, 6, true, "SI AUTORIZZA ADDEBITO SU CONTO DI TESORERIA"},
};

// A line's column: the field, where it starts, its width and alignment.
struct LineColumn {
    const char *prefix;
    int x, w;
    // Also tells amounts from plain text: drawPage formats a column as an amount when this is
    // exactly Qt::AlignRight, so adding another flag to it would switch that off.
    Qt::Alignment align;
};
constexpr LineColumn kLineColumns[] = {
    {"sez", 29, 108, Qt::AlignLeft},    {"trib", 144, 76, Qt::AlignHCenter}, {"ente", 229, 65, Qt::AlignHCenter},
    {"ei", 301, 115, Qt::AlignLeft},    {"mm", 423, 58, Qt::AlignHCenter},   {"aa", 489, 58, Qt::AlignHCenter},
    {"imp", 553, 100, Qt::AlignRight},  {"cred", 657, 100, Qt::AlignRight},
};
constexpr int kFirstLine = 427, kLineStep = 16, kLineHeight = 14;

QString text(const QVariantMap &m, const QString &key)
{
    // A missing key yields an empty text, so a row without some column prints a blank there.
    return m.value(key).toString();
}

// A long name shrinks until it fits its place.
void value(QPainter &p, const QRect &r, const QString &t, Qt::Alignment align, double pt = 8, bool bold = false)
{
    printkit::drawFitted(p, r, int(align), t, printkit::Fit::arial(pt, bold));
}

// A code spread over its boxes, in a fixed-pitch type small enough to fit them all.
void boxes(QPainter &p, const QRect &r, const QString &t, Qt::Alignment align)
{
    printkit::drawFitted(p, r, int(align), t, printkit::Fit::courier(9, 4, 0.25));
}

} // namespace

F24EpReport::F24EpReport(QList<QVariantMap> rows, QVariantMap ente, bool printDate)
    : m_rows(std::move(rows)), m_ente(std::move(ente)), m_printDate(printDate)
{
}

QString F24EpReport::pdfName() const
{
    return formsPdfName(QStringLiteral("F24EP"), m_rows);
}

QString F24EpReport::boxesText(const QString &value, int boxes)
{
    QString t = QStringLiteral(" ");
    // An empty value gives a single space, without any separators.
    if (value.isEmpty())
        return t;
    for (const QChar c : value)
        t += c + QStringLiteral(" | ");
    // Pads with empty cells up to the count: "12" over 4 boxes gets two of them. A value longer
    // than the count is not cut; it simply gets one cell per character.
    for (int i = int(value.size()); i < boxes; ++i)
        t += QStringLiteral("  | ");
    // Removes the bar and space left after the last cell, so separators stand only between cells.
    t.chop(2);
    return t + QLatin1Char(' ');
}

QStringList F24EpReport::dateBoxes(const QVariant &date, bool printDate)
{
    // Three entries come back in this case too, because drawPage reads indexes 0 to 2 without
    // checking the size.
    if (!printDate || !date.isValid())
        return {QString(), QString(), QString()};
    // The fixed dd/MM/yyyy pattern is what the offsets below rely on: 5 March 2024 becomes
    // "05/03/2024", cut into "05", "03" and "2024". A value that does not convert to a date gives
    // an empty text and so three empty parts.
    const QString d = date.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return {d.mid(0, 2), d.mid(3, 2), d.mid(6, 4)};
}

void F24EpReport::render(QPainter &painter, QPagedPaintDevice &device)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The device already stands on its first page, so a new one is asked for only between
        // forms; n rows take n - 1 calls.
        if (i > 0)
            device.newPage();
        printkit::useMillimetreTenths(painter, device);
        drawPage(painter, m_rows.at(i));
    }
}

void F24EpReport::drawPage(QPainter &p, const QVariantMap &row) const
{
    // The grey bars go first because they overlap box edges: the one at y = 124 shares its top
    // edge with the large box, and filling it later would paint over the frame.
    for (const Box &b : kBars)
        p.fillRect(px(b.x, b.y, b.w, b.h), kBar);
    for (const Box &b : kBoxes)
        printkit::drawFrame(p, px(b.x, b.y, b.w, b.h), QPen(Qt::black, 2));
    for (const Box &b : kHorizontalRules)
        p.drawLine(tx(b.x), ty(b.y), tx(b.x + b.w), ty(b.y));
    for (const Box &b : kVerticalRules)
        p.drawLine(tx(b.x + b.w / 2.0), ty(b.y), tx(b.x + b.w / 2.0), ty(b.y + b.h));
    for (const Caption &c : kCaptions) {
        const QString t = QString::fromUtf8(c.text);
        const int lines = int(t.count(QLatin1Char('\n'))) + 1;
        // The height is estimated from the type size at 1.6 pixels per point and line, plus 2: a 6
        // pt caption of two lines gets 21.2 pixels.
        printkit::drawText(p, QRect(tx(c.x), ty(c.y), tl(c.w), tl(c.pt * 1.6 * lines + 2)), Qt::AlignLeft | Qt::AlignTop,
                           t, printkit::font(c.pt, c.bold));
    }
    // The edition strip at the left edge, written bottom to top.
    p.save();
    // The origin moves to the strip's bottom end, y = 1024. After the turn by -90 degrees x runs
    // up the page and y to the right, so the 151 by 12 rectangle covers y = 1024 up to 873. The
    // restore below brings back the upright coordinates for the values.
    p.translate(tx(0), ty(873 + 151));
    p.rotate(-90);
    p.setFont(printkit::font(5));
    p.drawText(QRect(0, 0, tl(151), tl(12)), Qt::AlignCenter, QStringLiteral("MOD. F24 ENTI PUBBLICI - EURO"));
    p.restore();

    // Payer and the party paid for.
    boxes(p, px(170, 174, 580, 18), boxesText(text(m_ente, QStringLiteral("cf")), 11), Qt::AlignLeft);
    // The payer's data comes from m_ente and is the same on each page; the party paid for comes
    // from the row.
    value(p, px(173, 211, 577, 18), text(m_ente, QStringLiteral("denom")), Qt::AlignLeft);
    value(p, px(208, 281, 45, 16), text(row, QStringLiteral("codice_altri")), Qt::AlignHCenter);
    value(p, px(272, 281, 479, 16), text(row, QStringLiteral("descr_altri")), Qt::AlignLeft);
    value(p, px(533, 313, 218, 16), text(row, QStringLiteral("cf_altri")), Qt::AlignLeft);

    // Office codes and the 22 lines.
    value(p, px(37, 377, 47, 18), text(row, QStringLiteral("cod_uff")), Qt::AlignLeft);
    value(p, px(103, 377, 195, 18), text(row, QStringLiteral("cod_atto")), Qt::AlignLeft);
    value(p, px(415, 377, 337, 18), text(row, QStringLiteral("id_trib_loc")), Qt::AlignLeft);
    // Lines count from 1, as the column names do.
    for (int line = 1; line <= f24ep::kLines; ++line) {
        // An unused line stays blank on paper, not a column of zeros.
        const auto amountZero = [&](const char *prefix) {
            const std::optional<Decimal> d =
                formats::parseAmount(printkit::amountText(row.value(QLatin1String(prefix) + QString::number(line))));
            // An amount that cannot be parsed counts as zero here.
            return !d || d->isZero();
        };
        // A line is left out only when the tax code is blank and both amounts are zero. A single
        // cent without a code still prints, while a section or reference alone does not.
        if (text(row, QStringLiteral("trib") + QString::number(line)).trimmed().isEmpty() && amountZero("imp")
            && amountZero("cred"))
            continue;
        // The position follows the line's number, not how many were drawn, so a skipped line
        // leaves its gap and the others keep their printed places.
        const int y = kFirstLine + kLineStep * (line - 1);
        for (const LineColumn &c : kLineColumns) {
            const QString column = QLatin1String(c.prefix) + QString::number(line);
            const bool amount = c.align == Qt::AlignRight;
            value(p, px(c.x, y, c.w, kLineHeight), amount ? printkit::amountText(row.value(column)) : text(row, column),
                  c.align);
        }
    }

    // Totals and the final balance.
    value(p, px(553, 803, 100, kLineHeight), printkit::amountText(row.value(QStringLiteral("tot_deb"))), Qt::AlignRight);
    value(p, px(657, 803, 100, kLineHeight), printkit::amountText(row.value(QStringLiteral("tot_cred"))), Qt::AlignRight);
    value(p, px(575, 851, 184, 16), printkit::amountText(row.value(QStringLiteral("tot_imp"))), Qt::AlignRight, 9, true);

    // Payment date and the treasury account.
    const QStringList date = dateBoxes(row.value(QStringLiteral("data")), m_printDate);
    // Centred on the account's line, so day, month, year and account read as one row.
    value(p, px(42, 999, 28, 14), date.at(0), Qt::AlignLeft);
    value(p, px(85, 999, 26, 14), date.at(1), Qt::AlignLeft);
    value(p, px(123, 999, 60, 14), date.at(2), Qt::AlignLeft);
    boxes(p, px(240, 997, 494, 18), boxesText(text(m_ente, QStringLiteral("cc_banca")), 27), Qt::AlignHCenter);
}

// The summaries, in tenths of a millimetre with 10 mm margins.

namespace {

// The right and bottom limits leave 100 units on an A4 page of 2100 by 2970. Rows end at kBottom
// and the footer uses the strip from there to 2920.
constexpr int kLeft = 100, kRight = 2000, kTop = 100, kBottom = 2870;
constexpr int kHeaderHeight = 347; // 131 pixels
constexpr int kRowHeight = 50, kSummaryHeight = 90, kFooterHeight = 50;

} // namespace

F24EpSummaryReport F24EpSummaryReport::forTotals(const QString &heading, const QString &title,
                                                 const QList<f24ep::CodeTotal> &totals)
{
    F24EpSummaryReport r;
    r.m_heading = heading;
    r.m_title = title;
    // The cells of each row below must follow this order, since render pairs them with the columns
    // by index.
    r.m_columns = {{QStringLiteral("Sezione"), kLeft, 500, Qt::AlignLeft},
                   {QStringLiteral("Tributo"), 520, 720, Qt::AlignLeft},
                   {QStringLiteral("Descrizione"), 740, 1600, Qt::AlignLeft},
                   {QStringLiteral("TOTALE"), 1620, kRight, Qt::AlignRight}};
    Decimal sum(0, 2);
    for (const f24ep::CodeTotal &t : totals) {
        r.m_lines << QStringList{t.sezione, t.codice, t.tributo, formats::formatAmount(t.total, true)};
        sum = sum + t.total;
    }
    r.m_totalCaption = QStringLiteral("TOTALE GENERALE");
    r.m_total = formats::formatAmount(sum, true);
    return r;
}

F24EpSummaryReport F24EpSummaryReport::forCode(const QString &heading, const QString &title, const QString &code,
                                               const QList<f24ep::CodeLine> &lines)
{
    F24EpSummaryReport r;
    r.m_heading = heading;
    r.m_title = title;
    r.m_columns = {{QStringLiteral("Tributo"), kLeft, 600, Qt::AlignLeft},
                   {QStringLiteral("Data"), 620, 1100, Qt::AlignLeft},
                   {QStringLiteral("Importo"), 1400, kRight, Qt::AlignRight}};
    Decimal sum(0, 2);
    for (const f24ep::CodeLine &l : lines) {
        // A form whose lines of the code add up to nothing prints an empty line.
        if (!l.amount) {
            // The empty row keeps one entry per form in lines(). The jump past the sum is needed
            // because there is no amount to dereference.
            r.m_lines << QStringList{QString(), QString(), QString()};
            continue;
        }
        r.m_lines << QStringList{code, l.date.toString(QStringLiteral("dd/MM/yyyy")), formats::formatAmount(*l.amount, false)};
        sum = sum + *l.amount;
    }
    r.m_totalCaption = QStringLiteral("TOTALE TRIBUTO");
    r.m_total = formats::formatAmount(sum, false);
    return r;
}

void F24EpSummaryReport::header(QPainter &p) const
{
    p.setPen(Qt::black);
    p.setFont(printkit::font(9, true));
    QString heading = m_heading;
    // drawText breaks lines at a newline, so carriage returns in the stored heading are turned
    // into newlines first.
    heading.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    p.drawText(QRect(kLeft, kTop, kRight - kLeft, 198), Qt::AlignHCenter | Qt::AlignTop, heading);
    p.setFont(printkit::font(12, true));
    p.drawText(QRect(kLeft, kTop + 205, kRight - kLeft, 70), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
               m_title);
    p.setFont(printkit::font(9, true));
    for (const Column &c : m_columns)
        p.drawText(QRect(c.x1, kTop + 285, c.x2 - c.x1, 55), int(c.align | Qt::AlignVCenter), c.caption);
    // The parts are stacked within kHeaderHeight: heading from 0 to 198, title from 205 to 275,
    // column heads from 285 to 340, this rule at 343. A taller part means raising the constant as
    // well.
    p.drawLine(kLeft, kTop + kHeaderHeight - 4, kRight, kTop + kHeaderHeight - 4);
}

void F24EpSummaryReport::footer(QPainter &p) const
{
    printkit::drawText(p, QRect(kLeft, kBottom, kRight - kLeft, kFooterHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                       QStringLiteral("Riepilogo prodotto con VERSIA dall'archivio F24 Enti Pubblici"), printkit::font(6));
}

void F24EpSummaryReport::render(QPainter &painter, QPagedPaintDevice &device)
{
    printkit::Pages pages(
        painter, device, kBottom,
        [&](int) {
            header(painter);
            // Rows start here, at 447, which leaves 2423 units above kBottom, enough for 48 rows
            // of 50.
            return kTop + kHeaderHeight;
        },
        [&](int) { footer(painter); });
    int y = pages.begin();
    for (const QStringList &line : m_lines) {
        pages.makeRoom(y, kRowHeight);
        // Font and pen are set again for each row, after makeRoom, because header leaves its bold
        // type on the painter.
        painter.setFont(printkit::font(9));
        painter.setPen(Qt::black);
        for (int i = 0; i < m_columns.size(); ++i) {
            const Column &c = m_columns.at(i);
            printkit::drawClipped(painter, QRect(c.x1, y, c.x2 - c.x1, kRowHeight), int(c.align | Qt::AlignVCenter),
                                  line.value(i));
        }
        y += kRowHeight;
    }
    // Asks for the closing block's height in one go, so that the rule, the caption and the total
    // stay together on a page.
    pages.makeRoom(y, kSummaryHeight);
    painter.drawLine(kLeft, y + 10, kRight, y + 10);
    painter.setFont(printkit::font(10, true));
    // Needs at least one column, which both forTotals and forCode provide. The total sits under
    // the last column and the caption ends where that begins: at 1620 for forTotals, at 1400 for
    // forCode.
    const Column &last = m_columns.last();
    painter.drawText(QRect(kLeft, y + 20, last.x1 - kLeft, 60), Qt::AlignRight | Qt::AlignVCenter, m_totalCaption);
    painter.drawText(QRect(last.x1, y + 20, last.x2 - last.x1, 60), Qt::AlignRight | Qt::AlignVCenter, m_total);
    pages.end();
}
