/*
 * Fills a copy template in two stages. Plural blocks are expanded first, by matching braces,
 * testing each block's head and picking a branch for the integer argument; the `{key}`
 * placeholders left in the result are then replaced argument by argument. The order matters,
 * because a chosen branch can hold placeholders of its own. Unclosed braces, unusable plural
 * arguments and missing branches surface as exceptions.
 */
#include "generated/product_copy_template.h"

#include "generated/product_copy_format_error.h"
#include "utils/argument_error.h"

#include <map>

namespace ProductCopy {
namespace {

const ProductCopyArgument* findArgument(const ProductCopyArguments& arguments, const QString& key)
{
    for (const ProductCopyArgument& argument : arguments) {
        if (argument.key == key)
            return &argument;
    }
    return nullptr;
}

qint64 pluralValue(const ProductCopyArguments& arguments, const QString& variable)
{
    const ProductCopyArgument* argument = findArgument(arguments, variable);
    // A missing argument and a text argument both throw, so the std::get below always finds an
    // integer.
    if (argument == nullptr)
        throw ArgumentError(variable, QString(), QStringLiteral("Plural variable has no argument"));
    if (const auto* text = std::get_if<QString>(&argument->value))
        throw ArgumentError(variable, *text, QStringLiteral("Plural variable is not an integer"));
    return std::get<qint64>(argument->value);
}

QString valueText(const ProductCopyArgument& argument)
{
    if (const auto* number = std::get_if<qint64>(&argument.value))
        return QString::number(*number);
    return std::get<QString>(argument.value);
}

}  // namespace

const QRegularExpression& _pluralHead()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([a-z][a-z0-9_]*)\\s*,\\s*plural\\s*,"));
    return pattern;
}

qsizetype _closing(const QString& text, qsizetype open)
{
    int depth = 0;
    // The scan starts on the `{` itself, so depth is 1 after the first step. In `{a {b} c}` with
    // `open` 0, the `}` at 5 only lowers depth from 2 to 1, and the one at 8 is returned.
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (depth == 1)
                return i;
            --depth;
        }
    }
    throw ProductCopyFormatError(text, open);
}

QString _branch(const QString& branches, qint64 value)
{
    // A later branch with the same selector replaces an earlier one.
    std::map<QString, QString> bySelector;
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = branches.indexOf(u'{', position);
        if (open < 0)
            break;
        const qsizetype close = _closing(branches, open);
        const QString selector = branches.mid(position, open - position).trimmed();
        bySelector[selector] = branches.mid(open + 1, close - open - 1);
        position = close + 1;
    }

    // For `=0 {none} one {# song} other {# songs}`, 0 gives `none`, 1 finds no `=1` and gives `#
    // song`, and 5 gives `# songs`.
    if (const auto exact = bySelector.find(QLatin1Char('=') + QString::number(value)); exact != bySelector.end())
        return exact->second;
    if (value == 1) {
        if (const auto one = bySelector.find(QStringLiteral("one")); one != bySelector.end())
            return one->second;
    }
    if (const auto other = bySelector.find(QStringLiteral("other")); other != bySelector.end())
        return other->second;
    throw StateError(QStringLiteral("Plural block has no branch for %1: %2").arg(value).arg(branches));
}

QString _plurals(const QString& tmpl, const ProductCopyArguments& arguments)
{
    QString out;
    out.reserve(tmpl.size());
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = tmpl.indexOf(u'{', position);
        if (open < 0) {
            out += QStringView(tmpl).mid(position);
            return out;
        }
        out += QStringView(tmpl).mid(position, open - position);
        const qsizetype close = _closing(tmpl, open);
        const QString body = tmpl.mid(open + 1, close - open - 1);
        position = close + 1;

        const QRegularExpressionMatch head = _pluralHead().match(body);
        if (!head.hasMatch()) {
            // Copied with its braces, so that a plain `{key}` is still there for _format to
            // replace.
            out += QStringView(tmpl).mid(open, close - open + 1);
            continue;
        }
        const qint64 value = pluralValue(arguments, head.captured(1));
        QString chosen = _branch(body.mid(head.capturedEnd(0)), value);
        // `#` is filled before any argument text goes in, so a `#` inside a text argument stays as
        // it is.
        out += chosen.replace(u'#', QString::number(value));
    }
}

QString _format(const QString& tmpl, const ProductCopyArguments& arguments)
{
    QString text = _plurals(tmpl, arguments);
    // Each pass runs over the text the earlier ones produced, so a value that contains a later
    // argument's `{key}` has it replaced too.
    for (const ProductCopyArgument& argument : arguments)
        text.replace(QLatin1Char('{') + argument.key + QLatin1Char('}'), valueText(argument));
    return text;
}

}  // namespace ProductCopy
