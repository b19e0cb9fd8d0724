/*
 * Draws the F24 form with a QPainter, in tenths of a millimetre. render gives each row its own
 * page and calls drawPage, which runs the block functions from top to bottom; they take the
 * payer's data from m_ente and the codes and amounts from the row. The top of each block is a
 * constant derived from the block above it. The tax sections share drawLines, which joins the
 * columns of f24::sections() to the positions in printColumns by prefix. setCopy must come before
 * render: it decides the bottom caption and whether the debit row is printed.
 */
#include "f24report.h"

#include "f24sections.h"
#include "printkit.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Tenths of a millimetre on A4 portrait; the positions follow the paper form.
constexpr int kLeft = 80, kRight = 2030;
// These four sizes feed the tops of the blocks from the payer's down, so a change to one moves
// everything under it. The form must still end on the page, 2,970 units high; its last caption
// ends at 2909.
constexpr int kBand = 38;     // a section's title band
constexpr int kHeadings = 52; // column headings above the lines
constexpr int kLine = 43;     // one line of boxes
constexpr int kGap = 6;       // white space between sections
constexpr int kCells = 16;    // tax-code cells

// A column's horizontal extent.
struct Span {
    int x1;
    int x2;
};

// Columns shared by the tax sections.
constexpr Span kTrib{554, 757}, kMese{782, 935}, kAnno{960, 1113};
constexpr Span kDebit{1138, 1417}, kCredit{1443, 1722}, kSaldo{1760, kRight};
constexpr Span kFirstCol{90, 185}; // codice sede / codice regione

// Head.
constexpr int kHeadTop = 50;
constexpr int kTagX = 1845, kTagH = 52;
constexpr int kDelegaX = 1185, kDelegaTop = kHeadTop + 62, kDelegaH = 76;
constexpr int kAgenziaTop = kDelegaTop + kDelegaH + 4, kProvX = 1760;
constexpr int kAccreditoTop = kAgenziaTop + kDelegaH + 2;
constexpr int kHeadBottom = kAccreditoTop + 30;

// Payer.
constexpr int kPayerTop = kHeadBottom + 4;
constexpr int kNameX = 400;                    // where the payer's boxes start
// Sixteen cells take 816 units, from 400 to 1216 for the payer and from 655 to 1471 for the
// co-obligated person, clear of the captions that start at 1500.
constexpr int kCellW = 51;                     // one tax-code cell
constexpr int kCfTop = kPayerTop + kBand + 8;
// Each row needs room above it for a caption of 22. Boxes are 42 high, so the row at 350 ends at
// 392 and the caption of this one starts at 398.
constexpr int kAnagTop = kCfTop + 70;          // boxes; captions sit 22 above
constexpr int kBirthTop = kAnagTop + 70;
constexpr int kDomTop = kBirthTop + 72;
constexpr int kCoobTop = kDomTop + 56;
constexpr int kCoobX = 655;
constexpr int kPayerBottom = kCoobTop + 52;

// Tax sections: band, headings, lines, totals.
constexpr int sectionHeight(int lines) { return kBand + kHeadings + lines * kLine + kLine; }
// The line counts given to sectionHeight must match those in f24::sections(): the frame is painted
// by the first and the totals are placed by the second. Six lines give 38 + 52 + 258 + 43 = 391,
// so INPS starts at 676 + 391 + 6 = 1073.
constexpr int kErarioTop = kPayerBottom + kGap;
constexpr int kInpsTop = kErarioTop + sectionHeight(6) + kGap;
constexpr int kRegioniTop = kInpsTop + sectionHeight(4) + kGap;
constexpr int kImuTop = kRegioniTop + sectionHeight(4) + kGap;
constexpr int kAltriTop = kImuTop + sectionHeight(4) + kGap;
// The 4 units between the tables take the dividing line that drawAltriEnti draws 2 above this top.
constexpr int kAltri2Top = kAltriTop + sectionHeight(3) + 4; // the second table, under INAIL's
// No band height here: the second table sits under the first one's band and has only headings, two
// lines and totals, 52 + 86 + 43, ending at 2453.
constexpr int kAltriBottom = kAltri2Top + kHeadings + 2 * kLine + kLine;

// Signature and final balance.
constexpr int kFirmaTop = kAltriBottom + kGap;
constexpr int kFirmaH = 80;
constexpr int kFirmaBoxX = 150, kFirmaRight = 1117;

// Payment details filled by the bank.
constexpr int kEstremiTop = kFirmaTop + kBand + kFirmaH + kGap;
constexpr int kEstremiH = 176;
constexpr int kDataRight = 500, kBancaRight = 1117, kAbiX = 808, kAssegnoX = 1138;

// Debit authorisation and the copy caption.
constexpr int kIbanTop = kEstremiTop + kBand + kEstremiH + 6;
constexpr int kIbanH = 62;
constexpr int kCaptionTop = kIbanTop + kIbanH + 8;

const QColor kInk(0x1f, 0x9c, 0xc4);      // box lines
const QColor kPale(0xe3, 0xf3, 0xf8);     // section background
const QColor kBandFill(0x8c, 0xcf, 0xe3); // section title band
const QColor kCaptionInk(0x30, 0x30, 0x30);

const QString kIbanMask = QStringLiteral("|I|T|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|");

QRect rect(Span s, int y, int h = kLine)
{
    return QRect(s.x1, y, s.x2 - s.x1, h);
}

// A missing key and a NULL both come out as an empty string, so callers draw an empty box without
// testing.
QString text(const QVariantMap &m, const char *key)
{
    return m.value(QLatin1String(key)).toString().trimmed();
}

// Drawing primitives of the form, all in tenths of a millimetre.
class Sheet
{
public:
    explicit Sheet(QPainter &p) : m_p(p) {}

    void fill(const QRect &r, const QColor &c)
    {
        m_p.fillRect(r, c);
    }

    void band(Span s, int y, const QString &title, const QString &note = QString())
    {
        fill(rect(s, y, kBand), kBandFill);
        const QRect r(s.x1 + 18, y, s.x2 - s.x1 - 18, kBand);
        printkit::drawText(m_p, r, Qt::AlignLeft | Qt::AlignVCenter, title, printkit::font(9.5, true), Qt::white);
        if (!note.isEmpty()) {
            // The note starts 30 past the measured end of the title, so a longer title pushes it
            // right. The measure uses the font the painter holds once the title is drawn.
            const int after = QFontMetrics(m_p.font()).horizontalAdvance(title) + 30;
            printkit::drawText(m_p, r.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, note,
                               printkit::font(6, true), Qt::white);
        }
    }

    // Small grey caption over or beside a box; '\n' breaks lines.
    void caption(const QRect &r, const QString &t, int align = Qt::AlignHCenter | Qt::AlignBottom, double pt = 6)
    {
        printkit::drawText(m_p, r, align, t, printkit::font(pt), kCaptionInk);
    }

    // Bold caption of a block ("CODICE FISCALE", "TOTALE  A").
    void label(const QRect &r, const QString &t, int align = Qt::AlignLeft | Qt::AlignVCenter, double pt = 8)
    {
        printkit::drawText(m_p, r, align, t, printkit::font(pt, true));
    }

    // White first, frame second: the fill would cover the inner half of the frame's line. For the
    // same reason a box comes before its value, which it would blank out.
    void box(const QRect &r)
    {
        m_p.fillRect(r, Qt::white);
        printkit::drawFrame(m_p, r, QPen(kInk, 2));
    }

    // A filled-in value; the font shrinks until a long name fits its box.
    void value(const QRect &r, const QString &t, int align)
    {
        // Leaves 10 units free on each side; cells and period widen their narrow rectangles
        // beforehand to win that room back.
        printkit::drawFitted(m_p, r.adjusted(10, 0, -10, 0), align, t, printkit::Fit::arial(9));
    }

    void code(const QRect &r, const QString &t)
    {
        box(r);
        value(r, t, Qt::AlignHCenter);
    }

    void name(const QRect &r, const QString &t)
    {
        box(r);
        value(r, t, Qt::AlignLeft);
    }

    void amount(const QRect &r, const QVariant &v)
    {
        box(r);
        value(r, printkit::amountText(v), Qt::AlignRight);
    }

    // A row of equal cells, one character in each.
    void cells(const QRect &r, int count, const QString &chars)
    {
        box(r);
        // Integer division: a width that count does not divide leaves its remainder past the last
        // cell, so callers pass count times the cell width, 816 / 16 = 51.
        const int w = r.width() / count;
        m_p.setPen(QPen(kInk, 2));
        for (int i = 1; i < count; ++i)
            m_p.drawLine(r.left() + i * w, r.bottom() - r.height() / 3, r.left() + i * w, r.bottom());
        // Stops at whichever ends first: an empty text leaves blank cells, and characters beyond
        // count are not drawn. The 10 added on each side cancels the margin in value; without it
        // only 31 units of 51 would be left for the character.
        for (int i = 0; i < count && i < chars.size(); ++i)
            value(QRect(r.left() + i * w, r.top(), w, r.height()).adjusted(-10, 0, 10, 0), chars.mid(i, 1),
                  Qt::AlignHCenter);
    }

    // "mm/aaaa" as two parts of one box, split by a tick.
    void period(const QRect &r, const QString &month, const QString &year)
    {
        box(r);
        // The month gets 55 units. Widened by 8 on each side and narrowed by 10 in value, it keeps
        // 51 to write in, while the year has value's full margin.
        const int split = r.left() + 55;
        m_p.setPen(QPen(kInk, 2));
        m_p.drawLine(split, r.top() + r.height() / 3, split, r.bottom());
        value(QRect(r.left(), r.top(), split - r.left(), r.height()).adjusted(-8, 0, 8, 0), month, Qt::AlignHCenter);
        value(QRect(split, r.top(), r.right() - split, r.height()), year, Qt::AlignHCenter);
    }

    // A column heading right above the column's first box; '\n' breaks lines.
    // It may spill into the gaps beside the column, as on the paper form.
    void heading(Span s, int y, const QString &t, double pt = 5.5)
    {
        // 4 units shorter than the headings row, so the text ends just above the first box. The 12
        // added on each side is about half the gap between columns, which is 25 from kTrib to
        // kMese.
        caption(rect(s, y, kHeadings - 4).adjusted(-12, 0, 12, 0), t, Qt::AlignHCenter | Qt::AlignBottom, pt);
    }

    // "TOTALE  A", the two totals, "+/-" and the balance with its caption above.
    void totals(int y, const QString &debitLetter, const QString &creditLetter, const QVariant &debit,
                const QVariant &credit, const QVariant &saldo)
    {
        // Right-aligned, ending 12 before the debit box. It starts at 700 because the left part of
        // the row belongs to the sections' own boxes, such as the one for er_coatto, which ends at
        // 690.
        label(QRect(700, y, kDebit.x1 - 700 - 12, kLine), QStringLiteral("TOTALE       ") + debitLetter,
              Qt::AlignRight | Qt::AlignVCenter);
        amount(rect(kDebit, y), debit);
        label(QRect(kDebit.x2, y, kCredit.x1 - kDebit.x2, kLine), creditLetter, Qt::AlignCenter);
        amount(rect(kCredit, y), credit);
        // Two rows high from the line above, so the sign is centred on the border between the last
        // line and the totals.
        caption(QRect(kCredit.x2, y - kLine, kSaldo.x1 - kCredit.x2, 2 * kLine), QStringLiteral("+/-"),
                Qt::AlignCenter, 5);
        // The balance's caption uses the last line's row, which is free here because no line
        // column reaches kSaldo.
        label(rect(kSaldo, y - kLine), QStringLiteral("SALDO (%1-%2)").arg(debitLetter, creditLetter),
              Qt::AlignCenter);
        amount(rect(kSaldo, y), saldo);
    }

    QPainter &painter() { return m_p; }

private:
    QPainter &m_p;
};

void drawHead(Sheet &s, const QVariantMap &ente)
{
    // Form tag in the top right corner.
    const QRect tag(kTagX, kHeadTop, kRight - kTagX, kTagH);
    printkit::drawFrame(s.painter(), tag, QPen(kInk, 4));
    // The tag is 185 wide: "Mod." is right-aligned in its first 90 units and "F24" left-aligned in
    // its last 90, so the two meet in the middle whatever their widths.
    s.caption(tag.adjusted(0, 0, -95, 0), QStringLiteral("Mod."), Qt::AlignRight | Qt::AlignVCenter, 7);
    s.label(tag.adjusted(95, 0, 0, 0), QStringLiteral("F24"), Qt::AlignLeft | Qt::AlignVCenter, 11);

    s.label(QRect(kLeft, kHeadTop + 90, 700, 150), QStringLiteral("MODELLO DI PAGAMENTO UNIFICATO"),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, 13);

    const QRect delega(kDelegaX, kDelegaTop, kRight - kDelegaX, kDelegaH);
    s.fill(delega, kPale);
    s.caption(QRect(700, kDelegaTop, kDelegaX - 710, kDelegaH - 8), QStringLiteral("DELEGA IRREVOCABILE A:"),
              Qt::AlignRight | Qt::AlignBottom, 7.5);
    s.value(delega.adjusted(0, 0, 0, -8), text(ente, "banca"), Qt::AlignLeft | Qt::AlignBottom);

    const QRect agenzia(kDelegaX, kAgenziaTop, kProvX - kDelegaX, kDelegaH);
    s.fill(QRect(kDelegaX, kAgenziaTop, kRight - kDelegaX, kDelegaH), kPale);
    s.caption(QRect(700, kAgenziaTop, kDelegaX - 710, kDelegaH - 8), QStringLiteral("AGENZIA:"),
              Qt::AlignRight | Qt::AlignBottom, 7.5);
    s.value(agenzia.adjusted(0, 0, 0, -8), text(ente, "agenzia"), Qt::AlignLeft | Qt::AlignBottom);
    s.caption(QRect(kProvX, kAgenziaTop, 90, kDelegaH - 8), QStringLiteral("PROV."), Qt::AlignLeft | Qt::AlignBottom,
              7.5);
    s.value(QRect(kProvX + 90, kAgenziaTop, kRight - kProvX - 90, kDelegaH - 8), text(ente, "pr_ag"),
            Qt::AlignHCenter | Qt::AlignBottom);

    s.caption(QRect(865, kAccreditoTop, kRight - 865, 30), QStringLiteral("PER L'ACCREDITO ALLA TESORERIA COMPETENTE"),
              Qt::AlignLeft | Qt::AlignVCenter, 7.5);
}

void drawPayer(Sheet &s, const QVariantMap &ente)
{
    constexpr int capH = 22; // captions right above their boxes
    constexpr int boxH = 42;
    constexpr int labelW = kNameX - kLeft - 20;
    const int left = Qt::AlignLeft | Qt::AlignBottom;
    s.band(Span{kLeft, kRight}, kPayerTop, QStringLiteral("CONTRIBUENTE"));
    s.fill(QRect(kLeft, kPayerTop + kBand, kRight - kLeft, kPayerBottom - kPayerTop - kBand), kPale);

    s.label(QRect(kLeft + 20, kCfTop, labelW, boxH), QStringLiteral("CODICE FISCALE"));
    s.cells(QRect(kNameX, kCfTop, kCells * kCellW, boxH), kCells, text(ente, "cf"));
    s.caption(QRect(1500, kCfTop, 440, boxH),
              QStringLiteral("barrare in caso di anno d'imposta\nnon coincidente con anno solare"),
              Qt::AlignRight | Qt::AlignVCenter, 5.5);
    s.box(QRect(1950, kCfTop + 3, 55, boxH - 6));

    s.caption(QRect(kNameX, kAnagTop - capH, 800, capH), QStringLiteral("cognome, denominazione o ragione sociale"),
              left);
    s.caption(QRect(1465, kAnagTop - capH, 300, capH), QStringLiteral("nome"), left);
    s.label(QRect(kLeft + 20, kAnagTop, labelW, boxH), QStringLiteral("DATI ANAGRAFICI"));
    s.name(QRect(kNameX, kAnagTop, 1443 - kNameX, boxH), text(ente, "denom"));
    s.box(QRect(1465, kAnagTop, 2005 - 1465, boxH));

    // Birth data belongs to people; a paying body leaves it empty.
    s.caption(QRect(kNameX, kBirthTop - capH, 300, capH), QStringLiteral("data di nascita"), left);
    s.caption(QRect(760, kBirthTop - capH, 190, capH), QStringLiteral("sesso (M o F)"), left);
    s.caption(QRect(960, kBirthTop - capH, 600, capH), QStringLiteral("comune (o stato estero) di nascita"), left);
    s.caption(QRect(1897, kBirthTop - capH, 108, capH), QStringLiteral("prov."), left);
    const QRect birth(kNameX, kBirthTop, 332, boxH);
    s.box(birth);
    const struct {
        int x, w;
        const char *caption;
    } birthParts[] = {{kNameX, 80, "giorno"}, {kNameX + 80, 80, "mese"}, {kNameX + 160, 172, "anno"}};
    for (const auto &part : birthParts) {
        s.caption(QRect(part.x, kBirthTop + 1, part.w, 20), QLatin1String(part.caption),
                  Qt::AlignHCenter | Qt::AlignTop, 4.5);
        // Set again on each pass, after the caption, so that the tick has the box's colour
        // whatever pen text drawing leaves behind.
        s.painter().setPen(QPen(kInk, 2));
        if (part.x > kNameX)
            s.painter().drawLine(part.x, kBirthTop + boxH / 2, part.x, kBirthTop + boxH);
    }
    s.box(QRect(858, kBirthTop, 52, boxH));
    s.box(QRect(960, kBirthTop, 910, boxH));
    s.box(QRect(1897, kBirthTop, 108, boxH));

    s.caption(QRect(kNameX, kDomTop - capH, 300, capH), QStringLiteral("comune"), left);
    s.caption(QRect(1163, kDomTop - capH, 100, capH), QStringLiteral("prov."), left);
    s.caption(QRect(1290, kDomTop - capH, 400, capH), QStringLiteral("via e numero civico"), left);
    s.label(QRect(kLeft + 20, kDomTop, labelW, boxH), QStringLiteral("DOMICILIO FISCALE"));
    s.name(QRect(kNameX, kDomTop, 1138 - kNameX, boxH), text(ente, "comune"));
    s.code(QRect(1163, kDomTop, 102, boxH), text(ente, "pr"));
    s.name(QRect(1290, kDomTop, 2005 - 1290, boxH), text(ente, "indir"));

    s.label(QRect(kLeft + 20, kCoobTop - 6, kCoobX - kLeft - 30, boxH + 12),
            QStringLiteral("CODICE FISCALE del coobligato,  erede, genitore, tutore o curatore fallimentare"),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, 6.5);
    s.cells(QRect(kCoobX, kCoobTop, kCells * kCellW, boxH), kCells, QString());
    s.caption(QRect(1500, kCoobTop, 385, boxH), QStringLiteral("codice identificativo"),
              Qt::AlignRight | Qt::AlignVCenter);
    s.code(QRect(1897, kCoobTop, 108, boxH), text(ente, "cid_ente"));
}

// Band and pale body of a tax section; returns the top of its headings.
int sectionFrame(Sheet &s, int top, int height, const QString &title)
{
    // Must run before anything inside the section is drawn: the pale fill covers whatever is
    // already there.
    s.band(Span{kLeft, kRight}, top, title);
    s.fill(QRect(kLeft, top + kBand, kRight - kLeft, height - kBand), kPale);
    return top + kBand;
}

// How the printed form draws a column of a section's lines: where, and as what.
enum class Cell {
    Code,
    Amount,
    Period, // a month with the next column's year in one box, split by a tick
};

// Ties a place on paper to a column of f24::sections() through prefix. A column without an entry
// here is not printed, except the year that a Period entry takes along.
struct PrintColumn {
    const char *prefix;
    Span span;
    Cell cell;
    // {} leaves both ends at 0 and means the column's own span. inail_caus is 51 wide and gives
    // its heading 91, from 991 to 1082.
    Span heading; // where the column's heading goes, when wider than the column
};

const QList<PrintColumn> &printColumns(int digit)
{
    // One list per section, in digit order: the position in the outer list is digit - 1. Spans
    // within a list run left to right without overlapping. The table is built once, on the first
    // call, and shared by all later ones.
    static const QList<QList<PrintColumn>> columns = {
        {{"er_trib", kTrib, Cell::Code, {}}, {"er_mese", kMese, Cell::Code, {}}, {"er_anno", kAnno, Cell::Code, {}},
         {"er_imp", kDebit, Cell::Amount, {}}, {"er_impc", kCredit, Cell::Amount, {}}},
        {{"inps_sede", kFirstCol, Cell::Code, {}}, {"inps_contr", {205, 320}, Cell::Code, {}},
         {"inps_matr", {340, 757}, Cell::Code, {}}, {"inps_dam", kMese, Cell::Period, {}},
         {"inps_am", kAnno, Cell::Period, {}}, {"inps_imp", kDebit, Cell::Amount, {}},
         {"inps_impc", kCredit, Cell::Amount, {}}},
        {{"reg_cod", kFirstCol, Cell::Code, {}}, {"reg_trib", kTrib, Cell::Code, {}}, {"reg_mese", kMese, Cell::Code, {}},
         {"reg_anno", kAnno, Cell::Code, {}}, {"reg_imp", kDebit, Cell::Amount, {}},
         {"reg_impc", kCredit, Cell::Amount, {}}},
        {{"ici_cod", {90, 230}, Cell::Code, {}}, {"ici_trib", kTrib, Cell::Code, {}}, {"ici_mese", kMese, Cell::Code, {}},
         {"ici_anno", kAnno, Cell::Code, {}}, {"ici_imp", kDebit, Cell::Amount, {}},
         {"ici_impc", kCredit, Cell::Amount, {}}},
        {{"inail_cod", {350, 478}, Cell::Code, {}}, {"inail_pos", {503, 706}, Cell::Code, {}},
         {"inail_cc", {731, 782}, Cell::Code, {}}, {"inail_n", {808, 985}, Cell::Code, {}},
         {"inail_caus", {1011, 1062}, Cell::Code, {991, 1082}}, {"inail_imp", kDebit, Cell::Amount, {}},
         {"inail_impc", kCredit, Cell::Amount, {}}},
        {{"inail_cs", {240, 350}, Cell::Code, {}}, {"inail_contr", {376, 478}, Cell::Code, {}},
         {"inail_cp", {503, 757}, Cell::Code, {}}, {"inail_dam", kMese, Cell::Period, {}},
         {"inail_am", kAnno, Cell::Period, {}}, {"inail_imp2", kDebit, Cell::Amount, {}},
         {"inail_impc2", kCredit, Cell::Amount, {}}},
    };
    return columns.at(digit - 1);
}

// digit counts from 1, as in printColumns: section(5) is the INAIL table and section(6) the one
// below it.
const f24::Section &section(int digit)
{
    return f24::sections().at(digit - 1);
}

// The headings, every line and the totals of a section; head is the top of its headings.
// Gives the top of the totals row.
int drawLines(Sheet &s, const f24::Section &sec, const QVariantMap &row, int head)
{
    const int first = head + kHeadings;
    auto columnOf = [&](const char *prefix) -> const f24::LineColumn * {
        for (const f24::LineColumn &c : sec.columns)
            if (qstrcmp(c.prefix, prefix) == 0)
                return &c;
        // The loops below use the result without a test, so every prefix in printColumns must be
        // one of the section's. The search goes by name, and the two tables may list their columns
        // in different orders.
        return nullptr;
    };
    for (const PrintColumn &pc : printColumns(sec.digit)) {
        const f24::LineColumn *c = columnOf(pc.prefix);
        const bool amount = pc.cell == Cell::Amount;
        const Span where = pc.heading.x2 > pc.heading.x1 ? pc.heading : pc.span;
        s.heading(where, head, QString::fromUtf8(c->printed), amount ? 6 : 5.5);
    }
    // Lines count from 1 because columnName is given that number; line - 1 still puts the first
    // one right under the headings.
    for (int line = 1; line <= sec.lines; ++line) {
        const int y = first + (line - 1) * kLine;
        for (const PrintColumn &pc : printColumns(sec.digit)) {
            const f24::LineColumn *c = columnOf(pc.prefix);
            const QString column = f24::Section::columnName(*c, line);
            switch (pc.cell) {
            case Cell::Code:
                s.code(rect(pc.span, y), row.value(column).toString().trimmed());
                break;
            case Cell::Amount:
                s.amount(rect(pc.span, y), row.value(column));
                break;
            case Cell::Period: {
                // The year must be the entry right after the month in sec.columns: the pointer
                // steps to the next element and does not look it up by prefix. A Period column can
                // therefore not be the section's last.
                const f24::LineColumn *year = c + 1;
                s.period(rect(pc.span, y), row.value(column).toString().trimmed(),
                         row.value(f24::Section::columnName(*year, line)).toString().trimmed());
                break;
            }
            }
        }
    }
    const int totalsY = first + sec.lines * kLine;
    s.totals(totalsY, QString(QLatin1Char(sec.debitLetter)), QString(QLatin1Char(sec.creditLetter)),
             row.value(QLatin1String(sec.debitTotal.column)), row.value(QLatin1String(sec.creditTotal.column)),
             row.value(QLatin1String(sec.balance.column)));
    return totalsY;
}

void drawErario(Sheet &s, const QVariantMap &row)
{
    const int head = sectionFrame(s, kErarioTop, sectionHeight(6), QStringLiteral("SEZIONE ERARIO"));
    const int first = head + kHeadings;
    const int totalsY = drawLines(s, section(1), row, head);

    // One caption, three lines on the form.
    const QString kinds = QStringLiteral("IMPOSTE DIRETTE - IVA  RITENUTE ALLA FONTE      ALTRI TRIBUTI ED INTERESSI");
    // Splitting at runs of two or more spaces gives the three lines; single spaces, as around the
    // dash, stay. The block starts half a line down and is 129 units high, to the left of the
    // tax-code column.
    s.label(QRect(kLeft + 20, first + kLine / 2, kTrib.x1 - kLeft - 30, 3 * kLine),
            kinds.split(QRegularExpression(QStringLiteral("\\s{2,}"))).join(QLatin1Char('\n')),
            Qt::AlignLeft | Qt::AlignVCenter, 8);

    // atto ends at 690, before the TOTALE label at 700. The captions start 24 above the totals,
    // beside the last tax line; being left-aligned, their text stays clear of the code box that
    // begins at 554.
    constexpr Span ufficio{90, 230}, atto{260, 690};
    s.caption(rect(ufficio, totalsY - 24, 22), QStringLiteral("codice ufficio"), Qt::AlignLeft | Qt::AlignBottom);
    s.caption(rect(atto, totalsY - 24, 22), QStringLiteral("codice atto"), Qt::AlignLeft | Qt::AlignBottom);
    s.code(rect(ufficio, totalsY), text(row, "er_couff"));
    s.code(rect(atto, totalsY), text(row, "er_coatto"));
}

void drawInps(Sheet &s, const QVariantMap &row)
{
    const int head = sectionFrame(s, kInpsTop, sectionHeight(4), QStringLiteral("SEZIONE INPS"));
    // The second line, a lone space, keeps this text one line up: headings are bottom-aligned, and
    // the bottom line is where drawLines puts the headings of the two period columns.
    s.heading(Span{kMese.x1, kAnno.x2}, head, QStringLiteral("periodo di riferimento:\n "));
    drawLines(s, section(2), row, head);
}

void drawRegioni(Sheet &s, const QVariantMap &row)
{
    const int head = sectionFrame(s, kRegioniTop, sectionHeight(4), QStringLiteral("SEZIONE REGIONI"));
    drawLines(s, section(3), row, head);
}

void drawImu(Sheet &s, const QVariantMap &row)
{
    constexpr Span detrazione{257, 540};
    // The small boxes the program leaves empty.
    constexpr Span flags[] = {{252, 290}, {302, 340}, {352, 390}, {402, 440}, {455, 520}};
    // One caption for each span in flags, in the same order. The loop that pairs them stops at a
    // fixed 5, so an added box needs both arrays and the loop changed.
    const char *const flagCaptions[] = {"Ravv.", "immob.\nvariati", "Acc.", "Saldo", "numero\nimmobili"};

    const int head = sectionFrame(s, kImuTop, sectionHeight(4), QStringLiteral("SEZIONE IMU E ALTRI TRIBUTI LOCALI"));
    const int first = head + kHeadings;
    for (int f = 0; f < 5; ++f)
        s.heading(Span{flags[f].x1 - 8, flags[f].x2 + 8}, head, QLatin1String(flagCaptions[f]), 4.5);
    for (int i = 0; i < section(4).lines; ++i)
        for (const Span &f : flags)
            s.box(rect(f, first + i * kLine));
    const int totalsY = drawLines(s, section(4), row, head);
    s.caption(QRect(kLeft, totalsY, detrazione.x1 - kLeft - 12, kLine), QStringLiteral("detrazione"),
              Qt::AlignRight | Qt::AlignVCenter);
    s.amount(rect(detrazione, totalsY), row.value(QStringLiteral("ici_detr")));
}

void drawAltriEnti(Sheet &s, const QVariantMap &row)
{
    // One frame holds both tables, so its height is taken from the constants, 2453 - 2006 = 447,
    // and not from sectionHeight.
    const int head = sectionFrame(s, kAltriTop, kAltriBottom - kAltriTop,
                                  QStringLiteral("SEZIONE ALTRI ENTI PREVIDENZIALI ED ASSICURATIVI"));
    // INAIL: three lines.
    s.label(QRect(kLeft + 20, head + kHeadings, 350 - kLeft - 30, 3 * kLine), QStringLiteral("INAIL"));
    drawLines(s, section(5), row, head);

    // Other bodies: two lines under one body code.
    constexpr Span ente{90, 224};
    s.painter().setPen(QPen(kInk, 4));
    s.painter().drawLine(kLeft, kAltri2Top - 2, kRight, kAltri2Top - 2);
    s.heading(ente, kAltri2Top, QStringLiteral("codice ente"));
    s.heading(Span{kMese.x1, kAnno.x2}, kAltri2Top, QStringLiteral("periodo di riferimento:\n "));
    s.code(rect(ente, kAltri2Top + kHeadings), text(row, "inail_ce"));
    // kAltri2Top itself is the headings' top, since this table has no band: its first line is at
    // 2272 + 52 = 2324.
    drawLines(s, section(6), row, kAltri2Top);
}

void drawFirma(Sheet &s, const QVariantMap &row, const QString &headName)
{
    const int body = kFirmaTop + kBand;
    s.band(Span{kLeft, kFirmaRight}, kFirmaTop, QStringLiteral("FIRMA"));
    s.band(Span{kDebit.x1, kRight}, kFirmaTop, QStringLiteral("SALDO FINALE"));
    s.fill(QRect(kLeft, body, kFirmaRight - kLeft, kFirmaH), kPale);
    s.fill(QRect(kDebit.x1, body, kRight - kDebit.x1, kFirmaH), kPale);

    // The box is 74 high; the name gets the upper 41 (74 - 37 + 4) and the rest stays free for the
    // signature.
    const QRect signature(kFirmaBoxX, body, kFirmaRight - kFirmaBoxX, kFirmaH - 6);
    s.box(signature);
    // The name goes above the line the head signs on.
    s.value(signature.adjusted(0, 0, 0, -signature.height() / 2 + 4), headName, Qt::AlignHCenter);

    s.label(QRect(kDebit.x1, body + 4, kSaldo.x1 - kDebit.x1 - 40, kLine), QStringLiteral("EURO"),
            Qt::AlignRight | Qt::AlignVCenter, 9);
    s.caption(QRect(kSaldo.x1 - 36, body + 4, 32, kLine), QStringLiteral("+"), Qt::AlignCenter, 6);
    s.amount(rect(kSaldo, body + 4), row.value(QStringLiteral("tot_gen")));
}

void drawEstremi(Sheet &s, const QVariantMap &row, const QVariantMap &ente, bool printDate)
{
    const int body = kEstremiTop + kBand;
    const int top = body + 8, bottom = body + kEstremiH - 10;
    const int mid = top + 80;   // DATA caption above, its boxes below
    const int split = top + 36; // bank heading above, its two captions below
    s.band(Span{kLeft, kRight}, kEstremiTop, QStringLiteral("ESTREMI DEL VERSAMENTO"),
           QStringLiteral("(DA  COMPILARE  A  CURA  DI  BANCA / POSTE / AGENTE  DELLA  RISCOSSIONE)"));
    s.fill(QRect(kLeft, body, kRight - kLeft, kEstremiH), kBandFill);

    // DATA: day, month, year boxes.
    constexpr int dataX = 100;
    s.box(QRect(dataX, top, kBancaRight - dataX, bottom - top));
    s.caption(QRect(dataX, top, kDataRight - dataX, mid - top), QStringLiteral("DATA"), Qt::AlignCenter, 8);
    const QDate date = row.value(QStringLiteral("data")).toDate();
    // The option switched off, or a missing or invalid date, blanks all three parts; their boxes
    // are drawn in any case.
    const bool showDate = printDate && date.isValid();
    // Each part ends where the next begins: 100, 210, 320, 500. The last one ends at kDataRight,
    // so its side line runs into the full-height divider drawn further down.
    const struct {
        int x1, x2;
        const char *caption;
        QString value;
    } parts[] = {{dataX, dataX + 110, "giorno", showDate ? date.toString(QStringLiteral("dd")) : QString()},
                 {dataX + 110, dataX + 220, "mese", showDate ? date.toString(QStringLiteral("MM")) : QString()},
                 {dataX + 220, kDataRight, "anno", showDate ? date.toString(QStringLiteral("yyyy")) : QString()}};
    s.painter().setPen(QPen(kInk, 2));
    s.painter().drawLine(dataX, mid, kBancaRight, mid);
    for (const auto &p : parts) {
        s.painter().setPen(QPen(kInk, 2));
        s.painter().drawLine(p.x2, mid, p.x2, bottom);
        s.caption(QRect(p.x1, mid + 4, p.x2 - p.x1, 20), QLatin1String(p.caption), Qt::AlignHCenter | Qt::AlignTop,
                  5);
        s.value(QRect(p.x1, mid + 20, p.x2 - p.x1, bottom - mid - 20), p.value, Qt::AlignHCenter);
    }

    // Bank codes of the paying body's bank.
    s.painter().setPen(QPen(kInk, 2));
    s.painter().drawLine(kDataRight, top, kDataRight, bottom);
    // This line leaves the upper 36 units to one heading across both codes; the divider between
    // the two codes starts from here and not from top.
    s.painter().drawLine(kDataRight, split, kBancaRight, split);
    s.painter().drawLine(kAbiX, split, kAbiX, bottom);
    s.caption(QRect(kDataRight, top, kBancaRight - kDataRight, split - top),
              QStringLiteral("CODICE BANCA / POSTE / AGENTE DELLA RISCOSSIONE"), Qt::AlignCenter, 6);
    s.caption(QRect(kDataRight, split, kAbiX - kDataRight, mid - split), QStringLiteral("AZIENDA"), Qt::AlignCenter,
              5.5);
    s.caption(QRect(kAbiX, split, kBancaRight - kAbiX, mid - split), QStringLiteral("CAB/SPORTELLO"), Qt::AlignCenter,
              5.5);
    s.value(QRect(kDataRight, mid, kAbiX - kDataRight, bottom - mid), text(ente, "abi"), Qt::AlignHCenter);
    s.value(QRect(kAbiX, mid, kBancaRight - kAbiX, bottom - mid), text(ente, "cab"), Qt::AlignHCenter);

    // Cheque details, filled by the bank.
    const QRect cheque(kAssegnoX, top, 2010 - kAssegnoX, bottom - top);
    s.box(cheque);
    // Both writing lines are measured from top, and the captions beside them are 30 high and end
    // on the line. Those under lineY2 end at 2781, inside the box, which ends at 2787.
    const int x = kAssegnoX + 25, lineY1 = top + 88, lineY2 = top + 128;
    const int left = Qt::AlignLeft | Qt::AlignBottom;
    s.caption(QRect(x, top + 10, 520, 36), QStringLiteral("Pagamento effettuato con assegno"), left, 6.5);
    s.box(QRect(1660, top + 8, 50, 44));
    s.box(QRect(1660, top + 56, 50, 44));
    s.caption(QRect(1725, top + 8, 280, 44), QStringLiteral("bancario/postale"), Qt::AlignLeft | Qt::AlignVCenter,
              6.5);
    s.caption(QRect(1725, top + 56, 280, 44), QStringLiteral("circolare/vaglia postale"),
              Qt::AlignLeft | Qt::AlignVCenter, 6.5);
    s.caption(QRect(x, lineY1 - 30, 80, 30), QStringLiteral("n.ro"), left, 6.5);
    s.caption(QRect(x, lineY2 - 30, 260, 30), QStringLiteral("tratto / emesso su"), left, 6.5);
    s.painter().setPen(QPen(Qt::black, 2));
    s.painter().drawLine(x + 80, lineY1, 1640, lineY1);
    s.painter().drawLine(1400, lineY2, 1680, lineY2);
    s.painter().drawLine(1720, lineY2, 1990, lineY2);
    s.caption(QRect(1400, lineY2 + 2, 280, 22), QStringLiteral("cod. ABI"), Qt::AlignHCenter | Qt::AlignTop, 5.5);
    s.caption(QRect(1720, lineY2 + 2, 270, 22), QStringLiteral("CAB"), Qt::AlignHCenter | Qt::AlignTop, 5.5);
}

// The row's place is kept in both cases, so the caption below stays at kCaptionTop on every copy.
void drawIban(Sheet &s, bool shown)
{
    const QRect row(kLeft, kIbanTop, kRight - kLeft, kIbanH);
    if (!shown) {
        // The bank's copies cover the row instead of printing it.
        s.painter().fillRect(row, Qt::white);
        return;
    }
    printkit::drawFrame(s.painter(), row, QPen(kInk, 2));
    s.caption(QRect(kLeft + 20, kIbanTop, 360, kIbanH), QStringLiteral("Autorizzo addebito su\nconto corrente codice IBAN"),
              Qt::AlignLeft | Qt::AlignVCenter, 6.5);
    QFont mask = printkit::font(8, true);
    mask.setUnderline(true);
    printkit::drawText(s.painter(), QRect(440, kIbanTop, 900, kIbanH), Qt::AlignLeft | Qt::AlignVCenter, kIbanMask, mask);
    s.caption(QRect(1400, kIbanTop, 100, kIbanH - 14), QStringLiteral("firma"), Qt::AlignRight | Qt::AlignBottom, 6.5);
    s.painter().setPen(QPen(Qt::black, 3));
    s.painter().drawLine(1505, kIbanTop + kIbanH - 16, 2000, kIbanTop + kIbanH - 16);
}

} // namespace

F24Report::F24Report(QList<QVariantMap> rows, QVariantMap ente, Options options)
    : m_rows(std::move(rows)), m_ente(std::move(ente)), m_options(options)
{
}

QString F24Report::pdfName() const
{
    return formsPdfName(QStringLiteral("F24"), m_rows);
}

void F24Report::setCopy(Copy copy)
{
    m_copy = copy;
}

void F24Report::render(QPainter &painter, QPagedPaintDevice &device)
{
    // A break only between forms: the first is drawn on the page the caller has open, and no blank
    // page is left at the end. The break between copies is up to the caller. With no rows nothing
    // is drawn.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            device.newPage();
        // Set for each page, ahead of drawPage: every coordinate of the form counts on this scale.
        printkit::useMillimetreTenths(painter, device);
        drawPage(painter, m_rows.at(i), m_copy);
    }
}

void F24Report::drawPage(QPainter &painter, const QVariantMap &row, Copy copy) const
{
    // save and restore keep the pens, the fonts and the hint below from leaking into the next page
    // or back to the caller.
    painter.save();
    // Without antialiasing the thin frames stay sharp and neighbouring fills meet without pale
    // seams.
    painter.setRenderHint(QPainter::Antialiasing, false);
    Sheet s(painter);
    drawHead(s, m_ente);
    drawPayer(s, m_ente);
    drawErario(s, row);
    drawInps(s, row);
    drawRegioni(s, row);
    drawImu(s, row);
    drawAltriEnti(s, row);
    drawFirma(s, row, m_options.printHeadName ? headNameText(m_ente) : QString());
    drawEstremi(s, row, m_ente, m_options.printDate);
    drawIban(s, copy == Copy::Preview || copy == Copy::First);
    s.caption(QRect(kLeft, kCaptionTop, kRight - kLeft, 36), copyCaption(copy), Qt::AlignCenter, 7.5);
    painter.restore();
}

// The code as one text with bars: "AB" starts " A | B | " and goes on with blank places up to
// sixteen. A longer code is not cut here, unlike in Sheet::cells.
QString F24Report::qcfText(const QString &cf)
{
    const QString sep = QStringLiteral(" | ");
    QString t = QStringLiteral(" ");
    for (const QChar c : cf)
        t += c + sep;
    for (int i = cf.size(); i < kCells; ++i)
        t += QLatin1Char(' ') + sep;
    // Removes the bar and space after the last place and leaves the space before them; the line
    // below adds one more, so two blanks follow the last character.
    t.chop(2);
    return t + QLatin1Char(' ');
}

// With both columns empty the fixed opening words still remain, so the result is never an empty
// string.
QString F24Report::headNameText(const QVariantMap &ente)
{
    return QStringLiteral("Il D.S.  ") + text(ente, "cogn_dir").toUpper() + QLatin1Char(' ')
         + text(ente, "nome_dir").toUpper();
}

QString F24Report::copyCaption(Copy copy)
{
    switch (copy) {
    case Copy::First:
        return QStringLiteral("1ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE");
    case Copy::Second:
        return QStringLiteral("2ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE");
    case Copy::Payer:
        return QStringLiteral("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO");
    // Leaves the switch for the empty string below. There is no default, so a compiler with that
    // warning on can point out a copy left unhandled.
    case Copy::Preview:
        break;
    }
    return QString();
}
