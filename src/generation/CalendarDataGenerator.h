#pragma once

#include "generation/CalendarData.h"

#include <cstdint>
#include <memory>

class TqzLunarDateConverter;

// An iterator over the elements a generator turns into entries within one step of its range
// (the display days of a month, the anniversaries of a year). What an element is, and how it
// is read, is up to the concrete source.
class TCalendarSource {
public:
    virtual ~TCalendarSource() = default;

    virtual void First() = 0;
    virtual void Next() = 0;
    // True while the cursor stands on an element; it does not look ahead.
    virtual bool HasNext() const = 0;
};

// Turns the elements of a source into calendar entries over a range of lunar years. It owns one
// entry and refills it on every NextData: the caller takes what it needs before asking again.
// The source and the converter are the caller's and must outlive the generator.
class TCalendarDataGenerator {
public:
    virtual ~TCalendarDataGenerator() = default;
    TCalendarDataGenerator(const TCalendarDataGenerator&) = delete;
    TCalendarDataGenerator& operator=(const TCalendarDataGenerator&) = delete;

    // Puts the generator before its first entry. Concrete constructors end in their own Reset.
    virtual void Reset() = 0;
    // The next entry (always the same object, refilled), or nullptr once the range is done.
    virtual TCalendarData* NextData() = 0;

    const TCalendarData& Data() const { return *FCalendarData; }
    std::uint16_t StartOfRange() const { return FStartOfRange; }
    std::uint16_t EndOfRange() const { return FEndOfRange; }

protected:
    // The years are neither checked nor compared: a start after the end yields no entries.
    TCalendarDataGenerator(TCalendarSource& ASource, std::uint16_t AStartOfRange,
                           std::uint16_t AEndOfRange, const TqzLunarDateConverter& AConverter,
                           TClock AClock);

    std::uint16_t FStartOfRange;
    std::uint16_t FEndOfRange;
    std::unique_ptr<TCalendarData> FCalendarData;
    TCalendarSource& FCalendarSource;
    const TqzLunarDateConverter& FLunarDateConvertor;
};
