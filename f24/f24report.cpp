/*
 * Paints the F24 payment form on A4 pages, one page per row of data, drawing its lines, captions,
 * boxes and values. The constants stack the blocks from the head down to the copy caption, so most
 * tops follow from the block above. F24Report sets the coordinates for each page and calls
 * drawPage, which wraps the painter in a Sheet and runs one function per block. The paying body's
 * map feeds the head, payer, bank codes and signer's name; the row feeds the tax sections, balance
 * and date. Boxes and fills paint over what lies beneath, so they come before their contents.
 */
#include "f24report.h"

#include "decimal.h"
#include "formats.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Tenths of a millimetre on A4 portrait; the positions follow the paper form.
constexpr int kLeft = 80, kRight = 2030;
constexpr int kBand = 38;     // a section's title band
constexpr int kHeadings = 52; // column headings above the lines
constexpr int kLine = 43;     // one line of boxes
constexpr int kGap = 6;       // white space between sections
constexpr int kCells = 16;    // tax-code cells

// A column's horizontal extent.
struct Span {
    // The width is x2 - x1, so {554, 757} is a box 203 units wide, 20.3 mm on paper.
    int x1;
    int x2;
};

// Columns shared by the tax sections.
constexpr Span kTrib{554, 757}, kMese{782, 935}, kAnno{960, 1113};
// The gap of 38 units between the credit and balance columns holds the "+/-" that Sheet::totals
// draws.
constexpr Span kDebit{1138, 1417}, kCredit{1443, 1722}, kSaldo{1760, kRight};
constexpr Span kFirstCol{90, 185}; // codice sede / codice regione

// Head.
constexpr int kHeadTop = 50;
constexpr int kTagX = 1845, kTagH = 52;
// The head stacks from here: the bank row starts at 50 + 62 = 112, the agency row at 112 + 76 + 4
// = 192, the treasury line at 270, and the head ends at 300.
constexpr int kDelegaX = 1185, kDelegaTop = kHeadTop + 62, kDelegaH = 76;
constexpr int kAgenziaTop = kDelegaTop + kDelegaH + 4, kProvX = 1760;
constexpr int kAccreditoTop = kAgenziaTop + kDelegaH + 2;
constexpr int kHeadBottom = kAccreditoTop + 30;

// Payer.
constexpr int kPayerTop = kHeadBottom + 4;
constexpr int kNameX = 400;                    // where the payer's boxes start
// Sixteen cells of 51 make a row 816 wide, so the payer's tax code runs from 400 to 1216.
constexpr int kCellW = 51;                     // one tax-code cell
constexpr int kCfTop = kPayerTop + kBand + 8;
constexpr int kAnagTop = kCfTop + 70;          // boxes; captions sit 22 above
constexpr int kBirthTop = kAnagTop + 70;
constexpr int kDomTop = kBirthTop + 72;
constexpr int kCoobTop = kDomTop + 56;
// The second row of tax-code cells ends at 655 + 816 = 1471, just short of the caption that starts
// at 1500. Moving it right would make the two collide.
constexpr int kCoobX = 655;
constexpr int kPayerBottom = kCoobTop + 52;

// Tax sections: band, headings, lines, totals.
constexpr int sectionHeight(int lines) { return kBand + kHeadings + lines * kLine + kLine; }
// Six lines give 38 + 52 + 6 * 43 + 43 = 391, so this section spans 676 to 1067 and the next
// starts at 1073. The line counts given to sectionHeight here must match the loops in the draw
// functions, or the lines leave their pale background or run into the next band.
constexpr int kErarioTop = kPayerBottom + kGap;
constexpr int kInpsTop = kErarioTop + sectionHeight(6) + kGap;
constexpr int kRegioniTop = kInpsTop + sectionHeight(4) + kGap;
constexpr int kImuTop = kRegioniTop + sectionHeight(4) + kGap;
constexpr int kAltriTop = kImuTop + sectionHeight(4) + kGap;
constexpr int kAltri2Top = kAltriTop + sectionHeight(3) + 4; // the second table, under INAIL's
// The second table has headings, two lines and totals but no title band, so kBand is left out:
// 2272 + 52 + 86 + 43 = 2453.
constexpr int kAltriBottom = kAltri2Top + kHeadings + 2 * kLine + kLine;

// Signature and final balance.
constexpr int kFirmaTop = kAltriBottom + kGap;
constexpr int kFirmaH = 80;
constexpr int kFirmaBoxX = 150, kFirmaRight = 1117;

// Payment details filled by the bank.
constexpr int kEstremiTop = kFirmaTop + kBand + kFirmaH + kGap;
// Height of the body without its band. drawEstremi divides it with offsets of its own, so a change
// here moves only the bottom edge of the boxes.
constexpr int kEstremiH = 176;
// kAbiX is the line between the two bank-code columns: the "abi" value is printed to its left and
// the "cab" value to its right.
constexpr int kDataRight = 500, kBancaRight = 1117, kAbiX = 808, kAssegnoX = 1138;

// Debit authorisation and the copy caption.
constexpr int kIbanTop = kEstremiTop + kBand + kEstremiH + 6;
constexpr int kIbanH = 62;
// The caption starts at 2873 and is 36 high, so it ends at 2909 of the 2970 units of an A4 page.
// One more line of 43 in a section above would still fit; two would not.
constexpr int kCaptionTop = kIbanTop + kIbanH + 8;

// These colours carry the form's look: everything that must stand out as a fillable box is white,
// outlined in kInk, over one of the two fills.
const QColor kInk(0x1f, 0x9c, 0xc4);      // box lines
const QColor kPale(0xe3, 0xf3, 0xf8);     // section background
const QColor kBandFill(0x8c, 0xcf, 0xe3); // section title band
const QColor kCaptionInk(0x30, 0x30, 0x30);

// Printed as it stands, as blanks to be filled in by hand: no account number from the row or the
// paying body is put into it.
const QString kIbanMask = QStringLiteral("|I|T|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|");

// The size is set in pixels, which Qt takes as units of the painter's coordinates, so text scales
// with the form. A point size would depend on the device's resolution and no longer match the
// boxes.
QFont arial(double pt, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(ReportLayout::points(pt));
    f.setBold(bold);
    return f;
}

// The default height is one line of boxes, so callers pass h only for bands, headings and small
// captions.
QRect rect(Span s, int y, int h = kLine)
{
    return QRect(s.x1, y, s.x2 - s.x1, h);
}

// A key that isn't in the map gives an invalid variant and so an empty string, which Sheet::value
// doesn't draw: a missing column leaves its box blank.
QString text(const QVariantMap &m, const char *key)
{
    return m.value(QLatin1String(key)).toString().trimmed();
}

// Two decimals with thousands points; NULL prints nothing.
QString amountText(const QVariant &v)
{
    // A key that isn't in the map arrives as an invalid variant and is treated like a database
    // NULL. A zero is neither, so it goes on to be formatted.
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.userType() == qMetaTypeId<Decimal>())
        return formats::formatAmount(v.value<Decimal>(), true);
    // A value of another type goes through its text; when that doesn't parse as a decimal the box
    // stays blank.
    const std::optional<Decimal> d = Decimal::parse(v.toString());
    return d ? formats::formatAmount(*d, true) : QString();
}

// Drawing primitives of the form, all in tenths of a millimetre.
class Sheet
{
public:
    // Keeps a reference, so the painter must outlive the Sheet. Pen, brush and font are left as
    // the last call set them, so code that draws through painter() sets its own first.
    explicit Sheet(QPainter &p) : m_p(p) {}

    void fill(const QRect &r, const QColor &c)
    {
        m_p.fillRect(r, c);
    }

    // Draws white text on the coloured strip, so the strip has to be filled first. The optional
    // note follows the title on the same strip in smaller type.
    void band(Span s, int y, const QString &title, const QString &note = QString())
    {
        fill(rect(s, y, kBand), kBandFill);
        m_p.setPen(Qt::white);
        m_p.setFont(arial(9.5, true));
        const QRect r(s.x1 + 18, y, s.x2 - s.x1 - 18, kBand);
        m_p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
        if (!note.isEmpty()) {
            // Measured while the title's font is still set: after the switch to the 6 point font
            // the width would come out too small and the note would overlap the title.
            const int after = QFontMetrics(m_p.font()).horizontalAdvance(title) + 30;
            m_p.setFont(arial(6, true));
            m_p.drawText(r.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, note);
        }
    }

    // Small grey caption over or beside a box; '\n' breaks lines.
    void caption(const QRect &r, const QString &t, int align = Qt::AlignHCenter | Qt::AlignBottom, double pt = 6)
    {
        m_p.setPen(kCaptionInk);
        m_p.setFont(arial(pt));
        m_p.drawText(r, align, t);
    }

    // Bold caption of a block ("CODICE FISCALE", "TOTALE  A").
    void label(const QRect &r, const QString &t, int align = Qt::AlignLeft | Qt::AlignVCenter, double pt = 8)
    {
        m_p.setPen(Qt::black);
        m_p.setFont(arial(pt, true));
        m_p.drawText(r, align, t);
    }

    // The white fill wipes whatever was drawn inside the rectangle, so a box comes before its
    // captions, ticks and value.
    void box(const QRect &r)
    {
        m_p.fillRect(r, Qt::white);
        m_p.setPen(QPen(kInk, 2));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r);
    }

    // A filled-in value; the font shrinks until a long name fits its box.
    void value(const QRect &r, const QString &t, int align)
    {
        // Blank data leaves the empty box as the form shows it.
        if (t.isEmpty())
            return;
        // The 10 units kept free on each side stop text from touching the outline. Callers with
        // very narrow cells widen their rectangle to make up for this.
        const QRect inner = r.adjusted(10, 0, -10, 0);
        double pt = 9;
        QFont f = arial(pt);
        // Goes down from 9 in half points and stops at 5, however long the text is. A text that
        // fits at 7.5 is measured at 9, 8.5, 8 and 7.5, then drawn. Font pixels and box widths are
        // in the same units, so they can be compared directly.
        while (pt > 5 && QFontMetrics(f).horizontalAdvance(t) > inner.width())
            f = arial(pt -= 0.5);
        m_p.setPen(Qt::black);
        m_p.setFont(f);
        // Callers usually give only the horizontal side and get vertical centring; the head passes
        // AlignBottom, which is kept.
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
        m_p.drawText(inner, align | Qt::TextSingleLine, t);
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

    // Takes the raw variant rather than text, so that amountText can tell a NULL from a number and
    // use a Decimal without reparsing it.
    void amount(const QRect &r, const QVariant &v)
    {
        box(r);
        value(r, amountText(v), Qt::AlignRight);
    }

    // A row of equal cells, one character in each.
    void cells(const QRect &r, int count, const QString &chars)
    {
        box(r);
        // Integer division: widths that are a multiple of count leave no strip at the right, as
        // with 816 / 16 = 51.
        const int w = r.width() / count;
        m_p.setPen(QPen(kInk, 2));
        // The dividers rise only through the lowest third of the box and start at 1, because the
        // outline already closes both ends.
        for (int i = 1; i < count; ++i)
            m_p.drawLine(r.left() + i * w, r.bottom() - r.height() / 3, r.left() + i * w, r.bottom());
        // Characters beyond count are dropped and missing ones leave empty cells. Widening by 10
        // on each side cancels the margin in value(), so a character gets the full 51 units of its
        // cell rather than 31.
        for (int i = 0; i < count && i < chars.size(); ++i)
            value(QRect(r.left() + i * w, r.top(), w, r.height()).adjusted(-10, 0, 10, 0), chars.mid(i, 1),
                  Qt::AlignHCenter);
    }

    // "mm/aaaa" as two parts of one box, split by a tick.
    void period(const QRect &r, const QString &month, const QString &year)
    {
        box(r);
        // The month gets 55 units and the year the rest, about 98 of a 153-unit column. The
        // month's rectangle is widened by 8 on each side, leaving 51 units of usable width after
        // the margin in value().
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
        caption(rect(s, y, kHeadings - 4).adjusted(-12, 0, 12, 0), t, Qt::AlignHCenter | Qt::AlignBottom, pt);
    }

    // Column headings of the debit and credit amounts.
    void amountHeadings(int y, const QString &credit = QStringLiteral("importi a credito compensati"))
    {
        heading(kDebit, y, QStringLiteral("importi a debito versati"), 6);
        heading(kCredit, y, credit, 6);
    }

    // "TOTALE  A", the two totals, "+/-" and the balance with its caption above.
    void totals(int y, const QString &debitLetter, const QString &creditLetter, const QVariant &debit,
                const QVariant &credit, const QVariant &saldo)
    {
        // The label ends 12 units short of the debit box and starts at 700, to the right of the
        // small boxes that some sections put on the same row.
        label(QRect(700, y, kDebit.x1 - 700 - 12, kLine), QStringLiteral("TOTALE       ") + debitLetter,
              Qt::AlignRight | Qt::AlignVCenter);
        amount(rect(kDebit, y), debit);
        label(QRect(kDebit.x2, y, kCredit.x1 - kDebit.x2, kLine), creditLetter, Qt::AlignCenter);
        amount(rect(kCredit, y), credit);
        // Two lines high and centred, so the sign sits level with the top edge of the totals
        // boxes, in the gap before the balance.
        caption(QRect(kCredit.x2, y - kLine, kSaldo.x1 - kCredit.x2, 2 * kLine), QStringLiteral("+/-"),
                Qt::AlignCenter, 5);
        // The title uses the row above the totals, which is free in this column because the
        // sections' lines stop at the credit box. With letters A and B it reads "SALDO (A-B)". The
        // balance itself is printed as given, not worked out here.
        label(rect(kSaldo, y - kLine), QStringLiteral("SALDO (%1-%2)").arg(debitLetter, creditLetter),
              Qt::AlignCenter);
        amount(rect(kSaldo, y), saldo);
    }

    QPainter &painter() { return m_p; }

private:
    QPainter &m_p;
};

// Builds the name of a repeated column: "er_trib" and 1 give "er_trib1". Lines count from 1, while
// the drawing loops count from 0 and so pass i + 1.
QString numbered(const char *column, int line)
{
    return QLatin1String(column) + QString::number(line);
}

QString text(const QVariantMap &m, const char *column, int line)
{
    return m.value(numbered(column, line)).toString().trimmed();
}

// Keeps the variant as stored, for amounts; the text overload would turn a NULL into an empty
// string and a Decimal into plain text.
QVariant field(const QVariantMap &m, const char *column, int line)
{
    return m.value(numbered(column, line));
}

// Uses only the paying body's data, so the head is the same on every form of a report.
void drawHead(Sheet &s, const QVariantMap &ente)
{
    // Form tag in the top right corner.
    const QRect tag(kTagX, kHeadTop, kRight - kTagX, kTagH);
    // Drawn directly because Sheet::box would give a thinner outline and a white fill.
    s.painter().setPen(QPen(kInk, 4));
    s.painter().setBrush(Qt::NoBrush);
    s.painter().drawRect(tag);
    // "Mod." is right-aligned to a point 95 units from the right edge, and "F24" starts 95 units
    // from the left. In a tag 185 wide the two therefore meet near the middle, at 90 and 95.
    s.caption(tag.adjusted(0, 0, -95, 0), QStringLiteral("Mod."), Qt::AlignRight | Qt::AlignVCenter, 7);
    s.label(tag.adjusted(95, 0, 0, 0), QStringLiteral("F24"), Qt::AlignLeft | Qt::AlignVCenter, 11);

    s.label(QRect(kLeft, kHeadTop + 90, 700, 150), QStringLiteral("MODELLO DI PAGAMENTO UNIFICATO"),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, 13);

    const QRect delega(kDelegaX, kDelegaTop, kRight - kDelegaX, kDelegaH);
    s.fill(delega, kPale);
    s.caption(QRect(700, kDelegaTop, kDelegaX - 710, kDelegaH - 8), QStringLiteral("DELEGA IRREVOCABILE A:"),
              Qt::AlignRight | Qt::AlignBottom, 7.5);
    // The bottom is raised by 8, the same as for the caption at its left, so that both rest at
    // about the same height. The agency row repeats this.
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

// Draws the band and the pale background first, then five rows of white boxes with their captions.
// It reads only the paying body's map; boxes for details that a body doesn't have are drawn empty.
void drawPayer(Sheet &s, const QVariantMap &ente)
{
    constexpr int capH = 22; // captions right above their boxes
    constexpr int boxH = 42;
    constexpr int labelW = kNameX - kLeft - 20;
    const int left = Qt::AlignLeft | Qt::AlignBottom;
    s.band(Span{kLeft, kRight}, kPayerTop, QStringLiteral("CONTRIBUENTE"));
    // The height is taken from kPayerBottom, so the background follows when the rows inside are
    // moved.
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
    // The three parts share one box: 80 + 80 + 172 = 332, the width of birth. A change to one
    // width must keep that sum.
    const struct {
        int x, w;
        const char *caption;
    } birthParts[] = {{kNameX, 80, "giorno"}, {kNameX + 80, 80, "mese"}, {kNameX + 160, 172, "anno"}};
    for (const auto &part : birthParts) {
        s.caption(QRect(part.x, kBirthTop + 1, part.w, 20), QLatin1String(part.caption),
                  Qt::AlignHCenter | Qt::AlignTop, 4.5);
        // Set again on each pass, because caption() has just changed the pen to its own colour.
        s.painter().setPen(QPen(kInk, 2));
        // The first part starts on the box's left edge, so only the second and third need a
        // divider.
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
    // The empty string draws the outline and dividers alone, leaving the sixteen cells free.
    s.cells(QRect(kCoobX, kCoobTop, kCells * kCellW, boxH), kCells, QString());
    s.caption(QRect(1500, kCoobTop, 385, boxH), QStringLiteral("codice identificativo"),
              Qt::AlignRight | Qt::AlignVCenter);
    s.code(QRect(1897, kCoobTop, 108, boxH), text(ente, "cid_ente"));
}

// Band and pale body of a tax section; returns the top of its headings.
int sectionFrame(Sheet &s, int top, int height, const QString &title)
{
    // The height includes the band, so the background gets height - kBand. Callers draw headings
    // from the returned y and put their first line kHeadings below it.
    s.band(Span{kLeft, kRight}, top, title);
    s.fill(QRect(kLeft, top + kBand, kRight - kLeft, height - kBand), kPale);
    return top + kBand;
}

void drawErario(Sheet &s, const QVariantMap &row)
{
    // With the top at 676 the headings start at 714, the first line at 766 and the totals at 766 +
    // 6 * 43 = 1024. The totals row ends at 1067, exactly where the background does.
    const int head = sectionFrame(s, kErarioTop, sectionHeight(6), QStringLiteral("SEZIONE ERARIO"));
    const int first = head + kHeadings;
    const int totalsY = first + 6 * kLine;
    s.heading(kTrib, head, QStringLiteral("codice tributo"));
    s.heading(kMese, head, QStringLiteral("rateazione/regione/\nprov./mese rif."));
    s.heading(kAnno, head, QStringLiteral("anno di\nriferimento"));
    s.amountHeadings(head);

    // One caption, three lines on the form.
    const QString kinds = QStringLiteral("IMPOSTE DIRETTE - IVA  RITENUE ALLA FONTE      ALTRI TRIBUTI ED INTERESSI");
    // The split is on runs of two or more spaces, so "IMPOSTE DIRETTE - IVA" keeps its single
    // spaces and the caption falls into three lines. Shortening a double space in the literal
    // would join two of them.
    s.label(QRect(kLeft + 20, first + kLine / 2, kTrib.x1 - kLeft - 30, 3 * kLine),
            kinds.split(QRegularExpression(QStringLiteral("\\s{2,}"))).join(QLatin1Char('\n')),
            Qt::AlignLeft | Qt::AlignVCenter, 8);

    // Codes go through text() and amounts through field(), so an empty amount stays blank instead
    // of being printed as zero.
    for (int i = 0; i < 6; ++i) {
        const int y = first + i * kLine;
        s.code(rect(kTrib, y), text(row, "er_trib", i + 1));
        s.code(rect(kMese, y), text(row, "er_mese", i + 1));
        s.code(rect(kAnno, y), text(row, "er_anno", i + 1));
        s.amount(rect(kDebit, y), field(row, "er_imp", i + 1));
        s.amount(rect(kCredit, y), field(row, "er_impc", i + 1));
    }

    // These two boxes share the totals row. The second ends at 690, before the "TOTALE" label that
    // starts at 700, and their captions sit in the last 24 units of the line above.
    constexpr Span ufficio{90, 230}, atto{260, 690};
    s.caption(rect(ufficio, totalsY - 24, 22), QStringLiteral("codice ufficio"), Qt::AlignLeft | Qt::AlignBottom);
    s.caption(rect(atto, totalsY - 24, 22), QStringLiteral("codice atto"), Qt::AlignLeft | Qt::AlignBottom);
    s.code(rect(ufficio, totalsY), text(row, "er_couff"));
    s.code(rect(atto, totalsY), text(row, "er_coatto"));
    s.totals(totalsY, QStringLiteral("A"), QStringLiteral("B"), row.value(QStringLiteral("er_tot")),
             row.value(QStringLiteral("er_totc")), row.value(QStringLiteral("er_saldo")));
}

void drawInps(Sheet &s, const QVariantMap &row)
{
    // The registration box reaches 757, the right edge of the tax-code column in the other
    // sections, so the columns after it line up down the page.
    constexpr Span sede = kFirstCol, contributo{205, 320}, matricola{340, 757};
    const int head = sectionFrame(s, kInpsTop, sectionHeight(4), QStringLiteral("SEZIONE INPS"));
    const int first = head + kHeadings;
    s.heading(sede, head, QStringLiteral("codice\nsede"));
    s.heading(contributo, head, QStringLiteral("codice\ncontributo"));
    s.heading(matricola, head, QStringLiteral("matricola INPS/codice INPS/\nfiliale azienda"));
    // The heading spans both period columns. Headings are aligned to the bottom, so its blank
    // second line lifts the text and leaves room for "da" and "a" beneath it.
    s.heading(Span{kMese.x1, kAnno.x2}, head, QStringLiteral("periodo di riferimento:\n "));
    s.heading(kMese, head, QStringLiteral("da mm/aaaa"));
    s.heading(kAnno, head, QStringLiteral("a mm/aaaa"));
    s.amountHeadings(head, QStringLiteral("importi a credito conpensati"));

    for (int i = 0; i < 4; ++i) {
        const int y = first + i * kLine;
        s.code(rect(sede, y), text(row, "inps_sede", i + 1));
        s.code(rect(contributo, y), text(row, "inps_contr", i + 1));
        s.code(rect(matricola, y), text(row, "inps_matr", i + 1));
        // Month and year are separate columns of the row: "inps_dam1" and "inps_daa1" for the
        // start of the first line's period, "inps_am1" and "inps_aa1" for its end.
        s.period(rect(kMese, y), text(row, "inps_dam", i + 1), text(row, "inps_daa", i + 1));
        s.period(rect(kAnno, y), text(row, "inps_am", i + 1), text(row, "inps_aa", i + 1));
        s.amount(rect(kDebit, y), field(row, "inps_imp", i + 1));
        s.amount(rect(kCredit, y), field(row, "inps_impc", i + 1));
    }
    s.totals(first + 4 * kLine, QStringLiteral("C"), QStringLiteral("D"), row.value(QStringLiteral("inps_tot")),
             row.value(QStringLiteral("inps_totc")), row.value(QStringLiteral("inps_saldo")));
}

// Same layout as the other four-line sections, with the region code in the first column. Lines
// start at 1384 + 38 + 52 = 1474 and the totals at 1474 + 4 * 43 = 1646.
void drawRegioni(Sheet &s, const QVariantMap &row)
{
    constexpr Span regione = kFirstCol;
    const int head = sectionFrame(s, kRegioniTop, sectionHeight(4), QStringLiteral("SEZIONE REGIONI"));
    const int first = head + kHeadings;
    s.heading(regione, head, QStringLiteral("codice\nregione"));
    s.heading(kTrib, head, QStringLiteral("codice tributo"));
    s.heading(kMese, head, QStringLiteral("rateazione/\nmese rif."));
    s.heading(kAnno, head, QStringLiteral("anno di\nriferimento"));
    s.amountHeadings(head);

    for (int i = 0; i < 4; ++i) {
        const int y = first + i * kLine;
        s.code(rect(regione, y), text(row, "reg_cod", i + 1));
        s.code(rect(kTrib, y), text(row, "reg_trib", i + 1));
        s.code(rect(kMese, y), text(row, "reg_mese", i + 1));
        s.code(rect(kAnno, y), text(row, "reg_anno", i + 1));
        s.amount(rect(kDebit, y), field(row, "reg_imp", i + 1));
        s.amount(rect(kCredit, y), field(row, "reg_impc", i + 1));
    }
    // Totals come ready-made from the row: nothing here adds up the lines, so they must already
    // agree when the row is handed over.
    s.totals(first + 4 * kLine, QStringLiteral("E"), QStringLiteral("F"), row.value(QStringLiteral("reg_tot")),
             row.value(QStringLiteral("reg_totc")), row.value(QStringLiteral("reg_saldo")));
}

void drawImu(Sheet &s, const QVariantMap &row)
{
    // The deduction box lies on the totals row, under the small boxes, and ends at 540, well
    // before the "TOTALE" label at 700.
    constexpr Span ente{90, 230}, detrazione{257, 540};
    // The small boxes the program leaves empty.
    constexpr Span flags[] = {{252, 290}, {302, 340}, {352, 390}, {402, 440}, {455, 520}};
    const char *const flagCaptions[] = {"Ravv.", "immob.\nvariati", "Acc.", "Saldo", "numero\nimmobili"};

    const int head = sectionFrame(s, kImuTop, sectionHeight(4), QStringLiteral("SEZIONE IMU E ALTRI TRIBUTI LOCALI"));
    const int first = head + kHeadings;
    const int totalsY = first + 4 * kLine;
    s.heading(ente, head, QStringLiteral("codice ente/\ncodice comune"));
    // Captions pair with boxes by position, so both arrays and the limit of 5 change together. A
    // box 38 wide gets 8 extra units here and 12 in heading() on each side, 78 in all, so "immob."
    // has room.
    for (int f = 0; f < 5; ++f)
        s.heading(Span{flags[f].x1 - 8, flags[f].x2 + 8}, head, QLatin1String(flagCaptions[f]), 4.5);
    s.heading(kTrib, head, QStringLiteral("codice tributo"));
    s.heading(kMese, head, QStringLiteral("rateazione/\nmese rif."));
    s.heading(kAnno, head, QStringLiteral("anno di\nriferimento"));
    s.amountHeadings(head);

    for (int i = 0; i < 4; ++i) {
        const int y = first + i * kLine;
        // The columns of this section start with "ici_", although the printed title says IMU.
        s.code(rect(ente, y), text(row, "ici_cod", i + 1));
        for (const Span &f : flags)
            s.box(rect(f, y));
        s.code(rect(kTrib, y), text(row, "ici_trib", i + 1));
        s.code(rect(kMese, y), text(row, "ici_mese", i + 1));
        s.code(rect(kAnno, y), text(row, "ici_anno", i + 1));
        s.amount(rect(kDebit, y), field(row, "ici_imp", i + 1));
        s.amount(rect(kCredit, y), field(row, "ici_impc", i + 1));
    }
    s.caption(QRect(kLeft, totalsY, detrazione.x1 - kLeft - 12, kLine), QStringLiteral("detrazione"),
              Qt::AlignRight | Qt::AlignVCenter);
    // An amount of its own, printed as stored; no total here takes account of it.
    s.amount(rect(detrazione, totalsY), row.value(QStringLiteral("ici_detr")));
    s.totals(totalsY, QStringLiteral("G"), QStringLiteral("H"), row.value(QStringLiteral("ici_tot")),
             row.value(QStringLiteral("ici_totc")), row.value(QStringLiteral("ici_saldo")));
}

void drawAltriEnti(Sheet &s, const QVariantMap &row)
{
    // One frame holds both tables: its height runs to kAltriBottom, so the background also covers
    // the gap of 4 between them.
    const int head = sectionFrame(s, kAltriTop, kAltriBottom - kAltriTop,
                                  QStringLiteral("SEZIONE ALTRI ENTI PREVIDENZIALI ED ASSICURATIVI"));
    // INAIL: three lines.
    {
        constexpr Span sede{350, 478}, ditta{503, 706}, cc{731, 782}, numero{808, 985}, causale{1011, 1062};
        // The lines start at 2006 + 38 + 52 = 2096 and the totals at 2096 + 3 * 43 = 2225, ending
        // at 2268, just above the second table at 2272.
        const int first = head + kHeadings;
        s.heading(sede, head, QStringLiteral("codice sede"));
        s.heading(ditta, head, QStringLiteral("codice ditta"));
        s.heading(cc, head, QStringLiteral("c.c"));
        s.heading(numero, head, QStringLiteral("numero di\nriferimento"));
        // The column is only 51 units wide, so the heading gets 20 more on each side to hold the
        // word.
        s.heading(Span{causale.x1 - 20, causale.x2 + 20}, head, QStringLiteral("causale"));
        s.amountHeadings(head);
        s.label(QRect(kLeft + 20, first, sede.x1 - kLeft - 30, 3 * kLine), QStringLiteral("INAIL"));
        for (int i = 0; i < 3; ++i) {
            const int y = first + i * kLine;
            s.code(rect(sede, y), text(row, "inail_cod", i + 1));
            s.code(rect(ditta, y), text(row, "inail_pos", i + 1));
            s.code(rect(cc, y), text(row, "inail_cc", i + 1));
            s.code(rect(numero, y), text(row, "inail_n", i + 1));
            s.code(rect(causale, y), text(row, "inail_caus", i + 1));
            s.amount(rect(kDebit, y), field(row, "inail_imp", i + 1));
            s.amount(rect(kCredit, y), field(row, "inail_impc", i + 1));
        }
        s.totals(first + 3 * kLine, QStringLiteral("I"), QStringLiteral("L"), row.value(QStringLiteral("inail_tot")),
                 row.value(QStringLiteral("inail_totc")), row.value(QStringLiteral("inail_saldo")));
    }
    // Other bodies: two lines under one body code.
    {
        constexpr Span ente{90, 224}, sede{240, 350}, causale{376, 478}, posizione{503, 757};
        const int head2 = kAltri2Top;
        const int first = head2 + kHeadings;
        // A rule 4 units thick, centred at 2270, fills the gap between the first table's totals
        // and the second table's headings.
        s.painter().setPen(QPen(kInk, 4));
        s.painter().drawLine(kLeft, head2 - 2, kRight, head2 - 2);
        s.heading(ente, head2, QStringLiteral("codice ente"));
        s.heading(sede, head2, QStringLiteral("codice sede"));
        s.heading(causale, head2, QStringLiteral("causale\ncontributo"));
        s.heading(posizione, head2, QStringLiteral("codice posizione"));
        s.heading(Span{kMese.x1, kAnno.x2}, head2, QStringLiteral("periodo di riferimento:\n "));
        s.heading(kMese, head2, QStringLiteral("da mm/aaaa"));
        s.heading(kAnno, head2, QStringLiteral("a mm/aaaa"));
        s.amountHeadings(head2);
        // Drawn once, outside the loop, from a column without a line number: one body code serves
        // both lines.
        s.code(rect(ente, first), text(row, "inail_ce"));
        for (int i = 0; i < 2; ++i) {
            const int y = first + i * kLine;
            s.code(rect(sede, y), text(row, "inail_cs", i + 1));
            s.code(rect(causale, y), text(row, "inail_contr", i + 1));
            s.code(rect(posizione, y), text(row, "inail_cp", i + 1));
            s.period(rect(kMese, y), text(row, "inail_dam", i + 1), text(row, "inail_daa", i + 1));
            s.period(rect(kAnno, y), text(row, "inail_am", i + 1), text(row, "inail_aa", i + 1));
            // The column name already ends in 2 before the line is added, so this reads
            // "inail_imp21" and "inail_imp22". The first table's second line is "inail_imp2", a
            // different column.
            s.amount(rect(kDebit, y), field(row, "inail_imp2", i + 1));
            s.amount(rect(kCredit, y), field(row, "inail_impc2", i + 1));
        }
        s.totals(first + 2 * kLine, QStringLiteral("M"), QStringLiteral("N"), row.value(QStringLiteral("inail_tot2")),
                 row.value(QStringLiteral("inail_totc2")), row.value(QStringLiteral("inail_saldo2")));
    }
}

// Draws two blocks side by side: the signature up to 1117 and the final balance from 1138. An
// empty headName leaves the signature box blank.
void drawFirma(Sheet &s, const QVariantMap &row, const QString &headName)
{
    const int body = kFirmaTop + kBand;
    s.band(Span{kLeft, kFirmaRight}, kFirmaTop, QStringLiteral("FIRMA"));
    s.band(Span{kDebit.x1, kRight}, kFirmaTop, QStringLiteral("SALDO FINALE"));
    s.fill(QRect(kLeft, body, kFirmaRight - kLeft, kFirmaH), kPale);
    s.fill(QRect(kDebit.x1, body, kRight - kDebit.x1, kFirmaH), kPale);

    // The box is 74 high. The name's rectangle is cut by 37 - 4 = 33, which leaves the upper 41
    // units for the name and the lower part free for the signature.
    const QRect signature(kFirmaBoxX, body, kFirmaRight - kFirmaBoxX, kFirmaH - 6);
    s.box(signature);
    // The name goes above the line the head signs on.
    s.value(signature.adjusted(0, 0, 0, -signature.height() / 2 + 4), headName, Qt::AlignHCenter);

    s.label(QRect(kDebit.x1, body + 4, kSaldo.x1 - kDebit.x1 - 40, kLine), QStringLiteral("EURO"),
            Qt::AlignRight | Qt::AlignVCenter, 9);
    s.caption(QRect(kSaldo.x1 - 36, body + 4, 32, kLine), QStringLiteral("+"), Qt::AlignCenter, 6);
    // The grand total is read from the row, not added up from the section balances.
    s.amount(rect(kSaldo, body + 4), row.value(QStringLiteral("tot_gen")));
}

void drawEstremi(Sheet &s, const QVariantMap &row, const QVariantMap &ente, bool printDate)
{
    const int body = kEstremiTop + kBand;
    // With the body at 2621 the boxes run from 2629 to 2787, the bank heading ends at 2665 and the
    // values start below 2709. The date and the bank codes share these levels.
    const int top = body + 8, bottom = body + kEstremiH - 10;
    const int mid = top + 80;   // DATA caption above, its boxes below
    const int split = top + 36; // bank heading above, its two captions below
    s.band(Span{kLeft, kRight}, kEstremiTop, QStringLiteral("ESTREMI DEL VERSAMENTO"),
           QStringLiteral("(DA  COMPILARE  A  CURA  DI  BANCA / POSTE / AGENTE  DELLA  RISCOSSIONE)"));
    s.fill(QRect(kLeft, body, kRight - kLeft, kEstremiH), kBandFill);

    // DATA: day, month, year boxes.
    constexpr int dataX = 100;
    // One white box holds both the date and the bank codes. It has to come before the lines and
    // captions that divide it, because its fill would cover them.
    s.box(QRect(dataX, top, kBancaRight - dataX, bottom - top));
    s.caption(QRect(dataX, top, kDataRight - dataX, mid - top), QStringLiteral("DATA"), Qt::AlignCenter, 8);
    // A missing or unreadable date gives an invalid QDate, and the three boxes then stay empty.
    const QDate date = row.value(QStringLiteral("data")).toDate();
    // Both conditions are needed: the option can leave the date to be written by hand even when
    // the row has one.
    const bool showDate = printDate && date.isValid();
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
        // caption() and value() change the pen, so it is set again before each divider. The last
        // one, at kDataRight, closes the date side.
        s.painter().setPen(QPen(kInk, 2));
        s.painter().drawLine(p.x2, mid, p.x2, bottom);
        s.caption(QRect(p.x1, mid + 4, p.x2 - p.x1, 20), QLatin1String(p.caption), Qt::AlignHCenter | Qt::AlignTop,
                  5);
        s.value(QRect(p.x1, mid + 20, p.x2 - p.x1, bottom - mid - 20), p.value, Qt::AlignHCenter);
    }

    // Bank codes of the paying body's bank.
    s.painter().setPen(QPen(kInk, 2));
    s.painter().drawLine(kDataRight, top, kDataRight, bottom);
    s.painter().drawLine(kDataRight, split, kBancaRight, split);
    // Starts at split rather than top, so the heading above runs unbroken across both code
    // columns.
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
    // Lines and empty tick boxes only: no cheque data is read from the row.
    s.box(cheque);
    // The two writing lines sit 88 and 128 units below the top. The captions under the second take
    // 2759 to 2781 and so stay inside the box, which ends at 2787.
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

// Draws the debit authorisation, or leaves its place white. The row keeps its height either way,
// so the copy caption stays where it is on every copy.
void drawIban(Sheet &s, bool shown)
{
    const QRect row(kLeft, kIbanTop, kRight - kLeft, kIbanH);
    if (!shown) {
        // The bank's copies cover the row instead of printing it.
        s.painter().fillRect(row, Qt::white);
        return;
    }
    s.painter().setPen(QPen(kInk, 2));
    s.painter().setBrush(Qt::NoBrush);
    s.painter().drawRect(row);
    s.caption(QRect(kLeft + 20, kIbanTop, 360, kIbanH), QStringLiteral("Autorizzo addebito su\nconto corrente codice IBAN"),
              Qt::AlignLeft | Qt::AlignVCenter, 6.5);
    // Underlining joins the blanks into a continuous line to write on. The font is set straight on
    // the painter because label() has no way to ask for it.
    QFont mask = arial(8, true);
    mask.setUnderline(true);
    s.painter().setFont(mask);
    s.painter().setPen(Qt::black);
    s.painter().drawText(QRect(440, kIbanTop, 900, kIbanH), Qt::AlignLeft | Qt::AlignVCenter, kIbanMask);
    s.caption(QRect(1400, kIbanTop, 100, kIbanH - 14), QStringLiteral("firma"), Qt::AlignRight | Qt::AlignBottom, 6.5);
    s.painter().setPen(QPen(Qt::black, 3));
    s.painter().drawLine(1505, kIbanTop + kIbanH - 16, 2000, kIbanTop + kIbanH - 16);
}

} // namespace

// Takes its own copies of the rows and the paying body, so later changes to the caller's maps
// don't reach the printed form.
F24Report::F24Report(QList<QVariantMap> rows, QVariantMap ente, Options options)
    : m_rows(std::move(rows)), m_ente(std::move(ente)), m_options(options)
{
}

// Affects the render calls that follow; renderThreeCopies passes its own copy each time and
// ignores it.
void F24Report::setCopy(Copy copy)
{
    m_copy = copy;
}

// Draws every form once, as the copy chosen with setCopy. It expects a painter already begun on
// device and leaves it open, so a caller can render again on further pages.
void F24Report::render(QPainter &painter, QPagedPaintDevice &device)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // No break before the first form, because the page it goes on is already open. With no
        // rows nothing is drawn.
        if (i > 0)
            device.newPage();
        // Runs for each page before drawing, since every position below counts in tenths of a
        // millimetre.
        useMillimetreTenths(painter, device);
        drawPage(painter, m_rows.at(i), m_copy);
    }
}

// Pages are grouped by copy, not by form: two forms give first copy 1 and 2, then second copy 1
// and 2, then the payer's 1 and 2.
void F24Report::renderThreeCopies(QPainter &painter, QPagedPaintDevice &device)
{
    // One flag across both loops, so each page after the very first gets exactly one break, also
    // where the copy changes.
    bool first = true;
    for (Copy copy : {Copy::First, Copy::Second, Copy::Payer}) {
        for (const QVariantMap &row : std::as_const(m_rows)) {
            if (!first)
                device.newPage();
            first = false;
            useMillimetreTenths(painter, device);
            drawPage(painter, row, copy);
        }
    }
}

// The sections sit at fixed places and don't depend on each other's results, so a field with too
// much text can't push the rest of the form down.
void F24Report::drawPage(QPainter &painter, const QVariantMap &row, Copy copy) const
{
    // Keeps the pens, fonts and render hint set below from reaching the next page or the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    Sheet s(painter);
    drawHead(s, m_ente);
    drawPayer(s, m_ente);
    drawErario(s, row);
    drawInps(s, row);
    drawRegioni(s, row);
    drawImu(s, row);
    drawAltriEnti(s, row);
    // The name is blanked by passing an empty string: headNameText alone is never empty, because
    // its prefix is always there.
    drawFirma(s, row, m_options.printHeadName ? headNameText(m_ente) : QString());
    drawEstremi(s, row, m_ente, m_options.printDate);
    // Only the preview and the first copy show the debit authorisation; the second and the payer's
    // copy get a white strip.
    drawIban(s, copy == Copy::Preview || copy == Copy::First);
    s.caption(QRect(kLeft, kCaptionTop, kRight - kLeft, 36), copyCaption(copy), Qt::AlignCenter, 7.5);
    painter.restore();
}

// Spreads a tax code over bar-separated cells as plain text: "AB" starts " A | B |" and goes on
// with blank cells up to sixteen.
QString F24Report::qcfText(const QString &cf)
{
    const QString sep = QStringLiteral(" | ");
    QString t = QStringLiteral(" ");
    for (const QChar c : cf)
        t += c + sep;
    // Fills up a short code; a code longer than sixteen characters skips this and is kept whole.
    for (int i = cf.size(); i < kCells; ++i)
        t += QLatin1Char(' ') + sep;
    // Takes off the bar and space after the last cell, since bars only separate cells. A code of
    // up to sixteen characters always gives 1 + 16 * 4 - 2 + 1 = 64 characters.
    t.chop(2);
    return t + QLatin1Char(' ');
}

// Surname first, then first name, both in capitals. When the two columns are empty the prefix "Il
// D.S." still remains.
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
    // The preview belongs to no numbered copy, so it falls through to the empty caption and the
    // bottom of the page stays blank.
    case Copy::Preview:
        break;
    }
    return QString();
}
