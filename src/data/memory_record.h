#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace data {

// A single record of named, typed fields held in memory: the values of a search panel. Browse after
// open(); edit() keeps a copy to return to on cancel(); setting a value while browsing puts the
// record into edit, as data-aware editors do.
class MemoryRecord : public QObject {
    Q_OBJECT
  public:
    enum class Type { Text, Integer, Date };
    enum class State { Inactive, Browse, Edit };
    struct FieldDef {
        QString name;
        Type type = Type::Text;
        int size = 0; // characters of a text field
    };

    MemoryRecord(const QString& name, std::vector<FieldDef> fields, QObject* parent = nullptr);

    void open();
    void close();
    void edit();
    void post();
    void cancel();
    State state() const { return state_; }
    bool isOpen() const { return state_ != State::Inactive; }

    int fieldCount() const { return int(fields_.size()); }
    int fieldIndex(const QString& name) const;
    const FieldDef& fieldDef(int index) const { return fields_[size_t(index)]; }
    // Null for an empty field; texts come back as typed (never an empty string), integers as int,
    // dates as QDate.
    QVariant value(const QString& name) const;
    QString text(const QString& name) const { return value(name).toString(); }
    void setValue(const QString& name, const QVariant& value);
    void clear(const QString& name) { setValue(name, QVariant()); }

  signals:
    void valueChanged(const QString& name);
    void stateChanged();

  private:
    int indexOrThrow(const QString& name) const;
    QVariant normalised(int index, const QVariant& v) const;
    void setState(State s);

    std::vector<FieldDef> fields_;
    std::vector<QVariant> values_, saved_;
    State state_ = State::Inactive;
};

} // namespace data
