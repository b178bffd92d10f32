/*
 * Scans SQL one character at a time, copying q-literals, quoted strings and names, and comments
 * unchanged. Each ":name" becomes "?", and its upper-cased name is recorded, one entry per
 * occurrence and in order. Statements that begin with a DDL word, EXECUTE BLOCK or SET TERM are
 * returned untouched, with no names.
 */
#include "fb/named_params.h"

namespace fb {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool leavesParamsAlone(const QString& sql) {
    // Only the first 40 characters, upper-cased with whitespace collapsed, so "create   procedure"
    // still starts with "CREATE ".
    const QString head = sql.trimmed().left(40).toUpper().simplified();
    static const char* ddl[] = {"CREATE ", "ALTER ", "RECREATE ", "DROP ", "EXECUTE BLOCK", "SET TERM"};
    for (const char* w : ddl)
        if (head.startsWith(QLatin1String(w)))
            return true;
    return false;
}

// Index just past a q'<delim>...<delim>' literal starting at i (sql[i] == 'q').
qsizetype skipQLiteral(const QString& sql, qsizetype i) {
    // In range because the caller checks that i + 2 is less than the length.
    const QChar open = sql[i + 2];
    QChar close = open;
    if (open == u'{')
        close = u'}';
    else if (open == u'(')
        close = u')';
    else if (open == u'[')
        close = u']';
    else if (open == u'<')
        close = u'>';
    // An unterminated literal runs to the end of the text.
    for (qsizetype j = i + 3; j + 1 < sql.size(); ++j)
        if (sql[j] == close && sql[j + 1] == u'\'')
            return j + 2;
    return sql.size();
}

} // namespace

TranslatedSql translateNamedParams(const QString& sql) {
    TranslatedSql out;
    if (leavesParamsAlone(sql)) {
        out.sql = sql;
        return out;
    }
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        // The preceding character must not be a name character, so an identifier ending in q
        // before a quote is not taken for a q-literal.
        if ((c == u'q' || c == u'Q') && i + 2 < n && sql[i + 1] == u'\'' &&
            (i == 0 || !isNameChar(sql[i - 1]))) {
            end = skipQLiteral(sql, i);
        } else if (c == u'\'' || c == u'"') {
            end = i + 1;
            while (end < n) {
                if (sql[end] == c) {
                    // A doubled quote is an escaped quote inside the literal, not its end.
                    if (end + 1 < n && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            end = sql.indexOf(u'\n', i);
            // The newline itself is copied on the next pass.
            end = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            out.names.append(sql.mid(i + 1, end - i - 1).toUpper());
            out.sql += u'?';
            i = end;
            continue;
        }
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace fb
