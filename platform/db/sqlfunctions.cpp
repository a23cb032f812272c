// Scalar functions that SQL run on the connection can call: the program's own (registered by
// name with a C++ body), those the query dialect is translated into (IsNull, DateValue, Like), and
// the store-form functions that give, inside a statement, what a record set would store of a value.
#include "platform/db/connection_p.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"
#include "platform/db/rawrows.h"

#include <QRegularExpression>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace db {

namespace {

QVariant valueOf(sqlite3_value* v) { return rawValueOf(v).toVariant(); }

void giveError(sqlite3_context* ctx, const std::exception& e)
{
    const QByteArray text = dynamic_cast<const DbError*>(&e) ? static_cast<const DbError&>(e).description().toUtf8()
                                                             : QByteArray(e.what());
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// One registered function: its body, and its results by arguments when they are kept.
struct Registered
{
    Database::SqlFunction function;
    bool keep = false;
    std::unordered_map<std::string, SqlValue> kept;
    // The kept results of one number argument (a code, a key, a date), found by its value
    // without making a key of its bytes: a fill asks for them once per row.
    std::unordered_map<qint64, SqlValue> keptIntegers;
    std::unordered_map<quint64, SqlValue> keptReals; // by the double's bits
};

// The kept result of one number argument, computed on its first call.
template <typename Key>
const SqlValue& keptResult(Registered& f, std::unordered_map<Key, SqlValue>& kept, Key key, sqlite3_value* argument)
{
    auto found = kept.find(key);
    if (found == kept.end())
        found = kept.emplace(key, SqlValue::of(f.function({ valueOf(argument) }))).first;
    return found->second;
}

// The arguments as one key: each value's kind and its bytes.
std::string keyOf(int argc, sqlite3_value** argv)
{
    std::string key;
    for (int i = 0; i < argc; ++i) {
        const int kind = sqlite3_value_type(argv[i]);
        key.push_back(char(kind));
        switch (kind) {
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_value_int64(argv[i]);
            key.append(reinterpret_cast<const char*>(&n), sizeof n);
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(argv[i]);
            key.append(reinterpret_cast<const char*>(&d), sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(argv[i]))
                                                   : sqlite3_value_blob(argv[i]);
            const int size = sqlite3_value_bytes(argv[i]);
            key.append(reinterpret_cast<const char*>(&size), sizeof size);
            if (size > 0)
                key.append(static_cast<const char*>(data), size_t(size));
            break;
        }
        default:
            break;
        }
    }
    return key;
}

void callRegistered(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* f = static_cast<Registered*>(sqlite3_user_data(ctx));
    try {
        if (f->keep && argc == 1) {
            switch (sqlite3_value_type(argv[0])) {
            case SQLITE_INTEGER:
                keptResult(*f, f->keptIntegers, sqlite3_value_int64(argv[0]), argv[0]).give(ctx);
                return;
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(argv[0]);
                quint64 bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                keptResult(*f, f->keptReals, bits, argv[0]).give(ctx);
                return;
            }
            default:
                break;
            }
        }
        if (f->keep) {
            std::string key = keyOf(argc, argv);
            auto found = f->kept.find(key);
            if (found == f->kept.end()) {
                QVariantList args;
                for (int i = 0; i < argc; ++i)
                    args << valueOf(argv[i]);
                found = f->kept.emplace(std::move(key), SqlValue::of(f->function(args))).first;
            }
            found->second.give(ctx);
            return;
        }
        QVariantList args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args << valueOf(argv[i]);
        SqlValue::of(f->function(args)).give(ctx);
    } catch (const std::exception& e) {
        giveError(ctx, e);
    }
}

void destroyRegistered(void* p) { delete static_cast<Registered*>(p); }

int callProgress(void* p)
{
    auto* connection = static_cast<Connection*>(p);
    if (!connection->progress || connection->insideProgress)
        return 0; // a statement the handler's own events could not start: not called again inside itself
    struct Inside
    {
        bool& flag;
        explicit Inside(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Inside() { flag = false; }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
    } inside(connection->insideProgress);
    try {
        return connection->progress() ? 1 : 0;
    } catch (...) {
        return 1; // a handler that fails stops the statement rather than letting it run unwatched
    }
}

// Null for Null and round(x) for a number x, as a function's result; false, giving nothing, for any
// other value.
template <double (*round)(double)> bool giveRoundedNumber(sqlite3_context* ctx, sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, round(sqlite3_value_double(value)));
        return true;
    default:
        return false;
    }
}

// ---- the functions of the query dialect ----------------------------------------------------------

// IsNull(x): -1 when x is Null, else 0.
void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

// A serial date's day, its time dropped.
double wholeDay(double serial) { return std::floor(serial); }

// DateValue(text): the serial day of a date text, its time dropped; a text that is no date fails
// the statement.
void jetDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (giveRoundedNumber<wholeDay>(ctx, argv[0]))
        return;
    const auto parsed = parseDateText(utf8Text(argv[0]));
    if (!parsed) {
        sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
        return;
    }
    sqlite3_result_double(ctx, toSerial(parsed->date()));
}

// The Like operator with the program's pattern syntax; Null on either side gives Null.
void jetLikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // like(pattern, text) is how SQLite calls "text LIKE pattern".
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const unsigned char* t = sqlite3_value_text(argv[1]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const int tn = sqlite3_value_bytes(argv[1]);
    // Plain ASCII patterns without wildcards compare directly.
    bool simple = true;
    for (int i = 0; i < pn && simple; ++i)
        simple = p[i] < 0x80 && p[i] != '*' && p[i] != '?' && p[i] != '#' && p[i] != '[';
    for (int i = 0; i < tn && simple; ++i)
        simple = t[i] < 0x80;
    if (simple) {
        bool same = pn == tn;
        for (int i = 0; same && i < pn; ++i)
            same = std::tolower(p[i]) == std::tolower(t[i]);
        sqlite3_result_int(ctx, same ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, jetLike(utf8Text(argv[0]), utf8Text(argv[1])) ? 1 : 0);
}

// ---- the store-form functions --------------------------------------------------------------------

// Every value that the quick paths below do not cover goes the way of a working table's record set
// (Recordset::keepStoredValues), which a report's rows are written by: a stored value that the
// column cannot hold (a real that is not whole, a text that is no number, a text longer than its
// column) is kept as stored, never rounded to a code it does not name.
void storeAsRecordset(sqlite3_context* ctx, sqlite3_value* value, FieldType type, int size)
{
    try {
        FieldInfo field;
        field.type = type;
        field.size = size;
        SqlValue::of(coerceKeepingStored(field, valueOf(value))).give(ctx);
    } catch (const std::exception& e) {
        giveError(ctx, e);
    }
}

template <FieldType type, qint64 lo, qint64 hi> void storeWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (kind == SQLITE_INTEGER) {
        const qint64 n = sqlite3_value_int64(argv[0]);
        if (n >= lo && n <= hi) {
            sqlite3_result_int64(ctx, n);
            return;
        }
    }
    storeAsRecordset(ctx, argv[0], type, 0);
}

void storeYesNo(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_int(ctx, 0);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0 ? -1 : 0);
        return;
    default:
        storeAsRecordset(ctx, argv[0], FieldType::YesNo, 0);
    }
}

// A number stored in a date, money or double column: Null stays Null, a number takes the column's
// rounding, anything else goes the way a record set stores it.
template <FieldType type, double (*round)(double)> void storeReal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (!giveRoundedNumber<round>(ctx, argv[0]))
        storeAsRecordset(ctx, argv[0], type, 0);
}

// A date goes through the date and time a record set reads of it, which keeps whole seconds.
double dateAsRead(double serial) { return serial == std::trunc(serial) ? serial : toSerial(fromSerial(serial)); }
double toCents(double amount) { return std::nearbyint(amount * 100.0) / 100.0; }
double asIs(double value) { return value; }

// The length of UTF-8 text in UTF-16 units, as a column's size counts the string a record set gets.
int utf16Length(const unsigned char* text, int bytes)
{
    const unsigned char* const end = text + bytes;
    int units = 0;
    for (const unsigned char* in = text; in < end; ++units) {
        const int code = nextCodePoint(in, end);
        if (code < 0)
            return int(QString::fromUtf8(reinterpret_cast<const char*>(text), bytes).size());
        if (code >= 0x10000)
            ++units;
    }
    return units;
}

void storeText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int size = sqlite3_value_int(argv[1]);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_value_text(argv[0]);
        const int bytes = sqlite3_value_bytes(argv[0]);
        if (size <= 0 || bytes <= size || utf16Length(text, bytes) <= size) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        break;
    }
    default:
        break;
    }
    storeAsRecordset(ctx, argv[0], size > 0 ? FieldType::Text : FieldType::Memo, size);
}

// Whether a text holds nothing but the white space that QString::trimmed() removes.
bool blankText(const unsigned char* text, int bytes)
{
    const unsigned char* const end = text + bytes;
    for (const unsigned char* in = text; in < end;) {
        const int code = nextCodePoint(in, end);
        if (code < 0)
            return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes).trimmed().isEmpty();
        if (!QChar::isSpace(char32_t(code)))
            return false;
    }
    return true;
}

bool blankValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const unsigned char* text = sqlite3_value_text(value);
        return blankText(text, sqlite3_value_bytes(value));
    }
    default:
        return false; // a number always shows a digit
    }
}

// jet_blank(x): 1 when x is Null or a blank text, else 0.
void storeBlank(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, blankValue(argv[0])); }

// jet_text_or(x, size, default): the default for Null or a blank text, else jet_text(x, size).
void storeTextOr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (blankValue(argv[0])) {
        sqlite3_result_value(ctx, argv[2]);
        return;
    }
    storeText(ctx, 2, argv);
}

} // namespace

bool plainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

void registerFunctions(sqlite3* handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "jet_isnull", 1, flags, nullptr, jetIsNull, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "datevalue", 1, flags, nullptr, jetDateValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, jetLikeFunction, nullptr, nullptr, nullptr);
}

void registerStoreFunctions(sqlite3* handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const auto add = [&](const char* name, int argc, void (*body)(sqlite3_context*, int, sqlite3_value**)) {
        sqlite3_create_function_v2(handle, name, argc, flags, nullptr, body, nullptr, nullptr, nullptr);
    };
    add("jet_long", 1, storeWhole<FieldType::Long, INT32_MIN, INT32_MAX>);
    add("jet_integer", 1, storeWhole<FieldType::Integer, -32768, 32767>);
    add("jet_byte", 1, storeWhole<FieldType::Byte, 0, 255>);
    add("jet_yesno", 1, storeYesNo);
    add("jet_date", 1, storeReal<FieldType::Date, dateAsRead>);
    add("jet_money", 1, storeReal<FieldType::Money, toCents>);
    add("jet_double", 1, storeReal<FieldType::Double, asIs>);
    add("jet_text", 2, storeText);
    add("jet_blank", 1, storeBlank);
    add("jet_text_or", 3, storeTextOr);
}

QVariant valueAsRead(const QVariant& stored, FieldType type)
{
    if (!stored.isValid() || stored.isNull())
        return type == FieldType::YesNo ? QVariant(false) : QVariant();
    const bool number = stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double
        || stored.typeId() == QMetaType::Int;
    if (!number)
        return stored;
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Byte: {
        if (stored.typeId() == QMetaType::Double) {
            // A whole real as the whole number it names; any other as the real it is (see readsAsWhole).
            const double real = stored.toDouble();
            if (!readsAsWhole(real))
                return stored;
            const auto whole = qint64(real);
            return whole >= INT32_MIN && whole <= INT32_MAX ? QVariant(int(whole)) : QVariant(whole);
        }
        const qint64 v = stored.toLongLong();
        return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(v);
    }
    case FieldType::YesNo:
        return QVariant(stored.toDouble() != 0.0);
    case FieldType::Date:
        return fromSerial(stored.toDouble());
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Money:
        return QVariant(stored.toDouble());
    default:
        break;
    }
    if (stored.typeId() == QMetaType::LongLong) {
        const qint64 v = stored.toLongLong();
        return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : stored;
    }
    return stored;
}

bool isBlank(const RawValue& value)
{
    switch (value.kind) {
    case RawValue::Kind::Null:
        return true;
    case RawValue::Kind::Text:
    case RawValue::Kind::Blob:
        return blankText(reinterpret_cast<const unsigned char*>(value.text), value.bytes);
    default:
        return false;
    }
}

bool storedForm(const RawValue& value, FieldType type, int size, RawValue* stored)
{
    using Kind = RawValue::Kind;
    const auto whole = [&](qint64 lo, qint64 hi) {
        if (value.kind == Kind::Null || (value.kind == Kind::Integer && value.integer >= lo && value.integer <= hi)) {
            *stored = value;
            return true;
        }
        return false;
    };
    const auto real = [&](double (*round)(double)) {
        if (value.kind == Kind::Null) {
            *stored = value;
            return true;
        }
        if (!value.isNumber())
            return false;
        *stored = RawValue::of(round(value.number()));
        return true;
    };
    switch (type) {
    case FieldType::Long:
        return whole(INT32_MIN, INT32_MAX);
    case FieldType::Integer:
        return whole(-32768, 32767);
    case FieldType::Byte:
        return whole(0, 255);
    case FieldType::YesNo:
        if (value.kind == Kind::Null || value.kind == Kind::Integer) {
            *stored = RawValue::of(qint64(value.kind == Kind::Integer && value.integer != 0 ? -1 : 0));
            return true;
        }
        return false;
    case FieldType::Date:
        return real(dateAsRead);
    case FieldType::Money:
        return real(toCents);
    case FieldType::Single:
    case FieldType::Double:
        return real(asIs);
    case FieldType::Text:
    case FieldType::Memo:
        if (value.kind == Kind::Null
            || (value.kind == Kind::Text
                && (size <= 0 || value.bytes <= size
                    || utf16Length(reinterpret_cast<const unsigned char*>(value.text), value.bytes) <= size))) {
            *stored = value;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Database::registerFunction(const QString& name, int argCount, SqlFunction function, FunctionResults results)
{
    if (!plainName(name) || argCount < 0 || !function)
        throw DbError(QStringLiteral("Invalid function name or arguments: ") + name);
    auto* f = new Registered;
    f->function = std::move(function);
    f->keep = results == FunctionResults::KeptByArguments;
    // A function whose results are kept is one SQLite may treat as deterministic.
    const int flags = SQLITE_UTF8 | (f->keep ? SQLITE_DETERMINISTIC : 0);
    const QByteArray utf8 = name.toUtf8();
    // On failure SQLite calls the destroy function itself.
    const int rc = sqlite3_create_function_v2(m_connection->handle(), utf8.constData(), argCount, flags, f,
        callRegistered, nullptr, nullptr, destroyRegistered);
    m_connection->check(rc);
}

void Database::removeFunction(const QString& name, int argCount)
{
    if (!plainName(name))
        return;
    const QByteArray utf8 = name.toUtf8();
    sqlite3_create_function_v2(
        m_connection->handle(), utf8.constData(), argCount, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool Database::insideProgressHandler() const { return m_connection && m_connection->insideProgress; }

void Database::setProgressHandler(int instructions, std::function<bool()> handler)
{
    Connection& c = *m_connection;
    if (c.insideProgress)
        c.refuseInsideProgress(); // the handler running now would be destroyed under itself
    c.progress = std::move(handler);
    if (c.progress)
        sqlite3_progress_handler(c.handle(), std::max(1, instructions), callProgress, &c);
    else
        sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
}

} // namespace db
