#include "ui/export/TextWrap.h"

#include <cmath>

namespace rq::exporting {

namespace {

struct LineFiller
{
    PdfFont font;
    // The limit in hundredths of an em; widths are whole hundredths, so comparisons are exact up to
    // the rounding of the limit itself.
    double limit;
    std::vector<QByteArray> &lines;
    QByteArray line;
    int lineWidth = 0;
    bool lineStarted = false;

    bool fits(int width) const { return width <= limit + 1e-7; }

    void breakLine()
    {
        lines.push_back(line);
        line.clear();
        lineWidth = 0;
        lineStarted = false;
    }

    void place(const QByteArray &word, int width)
    {
        if (lineStarted) {
            line.append(' ');
            lineWidth += charWidth(font, ' ');
        }
        line.append(word);
        lineWidth += width;
        lineStarted = true;
    }

    // What the character at `at` adds to a piece of `word` that starts at `from`: its width and
    // the kerning with the character before it inside the piece.
    int step(const QByteArray &word, qsizetype from, qsizetype at) const
    {
        const auto code = static_cast<unsigned char>(word[at]);
        int width = charWidth(font, code);
        if (at > from)
            width += kerning(font, static_cast<unsigned char>(word[at - 1]), code);
        return width;
    }

    void addWord(const QByteArray &word)
    {
        const int width = textWidth(font, word, true);
        const int space = lineStarted ? charWidth(font, ' ') : 0;
        if (fits(lineWidth + space + width)) {
            place(word, width);
            return;
        }
        if (!fits(width)) {
            cutWord(word);
            return;
        }
        breakLine();
        place(word, width);
    }

    void cutWord(const QByteArray &word)
    {
        // The first piece stays on the current line, strictly narrower than the room left after a
        // separating space (the whole limit on an empty line); it may be empty.
        const int space = lineStarted ? charWidth(font, ' ') : 0;
        const double room = limit - lineWidth - space;
        qsizetype end = 0;
        int width = 0;
        while (end < word.size()) {
            const int next = width + step(word, 0, end);
            if (!(next < room - 1e-7))
                break;
            width = next;
            ++end;
        }
        if (end > 0 || lineStarted)
            place(word.first(end), width);
        // The rest in pieces as wide as the limit allows, each on a line of its own; the last one
        // stays open for the words that follow.
        qsizetype from = end;
        while (from < word.size()) {
            if (lineStarted)
                breakLine();
            qsizetype pieceEnd = from;
            int pieceWidth = 0;
            while (pieceEnd < word.size()) {
                const int next = pieceWidth + step(word, from, pieceEnd);
                if (!fits(next) && pieceEnd > from)
                    break;
                pieceWidth = next;
                ++pieceEnd;
                if (!fits(next)) // a character wider than the whole limit still takes a line
                    break;
            }
            place(word.mid(from, pieceEnd - from), pieceWidth);
            from = pieceEnd;
        }
    }
};

} // namespace

std::vector<QByteArray> wrapText(const QByteArray &text, double widthInches, PdfFont font, double fontSize)
{
    std::vector<QByteArray> lines;
    LineFiller filler{font, widthInches * 72.0 * 100.0 / fontSize, lines, {}, 0, false};
    qsizetype start = 0;
    while (true) {
        qsizetype end = text.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        qsizetype paragraphEnd = end;
        if (!last && paragraphEnd > start && text[paragraphEnd - 1] == '\r')
            --paragraphEnd;
        const QByteArray paragraph = text.mid(start, paragraphEnd - start);
        qsizetype wordStart = 0;
        while (true) {
            qsizetype space = paragraph.indexOf(' ', wordStart);
            if (space < 0) {
                filler.addWord(paragraph.mid(wordStart));
                break;
            }
            filler.addWord(paragraph.mid(wordStart, space - wordStart));
            wordStart = space + 1;
        }
        filler.breakLine();
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace rq::exporting
