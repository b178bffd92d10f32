#pragma once

// The opening values: what a caller sets just before it opens a window. The opened window takes
// the value through an OpeningHold, which puts it back to none when the window closes.
namespace session {

// The patient card's mode (PatientCardMode).
enum class CardMode { Change = 0, New = 1, View = 3 };

// A chained record's editor (Muayene_Modu, Asi_Kart_Modu, Parazit_Kart_Modu): a begun row or one
// put into edit.
enum class EditorMode { None = 0, New = 1, Existing = 2 };

// What the record-information window shows (Kayit_Bilgisi_Kaynagi): the patient or one clinical kind.
enum class RecordInfo {
    None = 0,
    Patient = 1,
    Muayene = 2,
    Asi = 3,
    Recete = 4,
    Laboratuvar = 5,
    Operasyon = 6,
    Parazit = 7,
    SarfMalzeme = 8
};

template <class Value> class Opening {
  public:
    void set(Value value) { value_ = value; }
    Value get() const { return value_; }
    bool is(Value value) const { return value_ == value; }
    void clear() { value_ = Value{}; }

  private:
    Value value_{};
};

// Held by the opened window for its life: the value it was opened with, none again once it is gone.
template <class Value> class OpeningHold {
  public:
    explicit OpeningHold(Opening<Value>& opening) : opening_(opening), value_(opening.get()) {}
    ~OpeningHold() { opening_.clear(); }
    OpeningHold(const OpeningHold&) = delete;
    OpeningHold& operator=(const OpeningHold&) = delete;

    Value value() const { return value_; }

  private:
    Opening<Value>& opening_;
    Value value_;
};

} // namespace session
