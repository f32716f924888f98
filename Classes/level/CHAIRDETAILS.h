#pragma once

#include <cstdint>
#include <new>

#include "engine/scene/Scene.h"

// The record of one station unit on the salon floor, held by the unit's picture as its user
// object. While a customer is sent to the unit, `CustomerActivity` holds the station kind;
// once the customer sits, the service it wants here; -1 when it is done here and waits to be
// sent on. `ChairBusy` is true while the stylist serves at the unit.
class CHAIRDETAILS : public engine::Layer {
public:
    static CHAIRDETAILS* create(int kind, int index) {
        auto* record = new (std::nothrow) CHAIRDETAILS(kind, index);
        if (record && record->init()) {
            record->autorelease();
            return record;
        }
        delete record;
        return nullptr;
    }
    CHAIRDETAILS() = default;
    CHAIRDETAILS(int kind, int index) : WhichStation(kind), ChairIndex(index) {}

    void setCustomer(int tag, int activity) {
        CustomerActivity = activity;
        CustomerTag = tag;
    }
    int getCustomerTag() const { return CustomerTag; }
    int getCustomerActivity() const { return CustomerActivity; }
    void setCustomerActivity(int activity) { CustomerActivity = activity; }
    void setChairBusy(bool busy) { ChairBusy = busy; }
    bool isChairBusy() const { return ChairBusy; }
    int getCustomerGender() const { return CustomerGender; }
    void setCustomerGender(int gender) { CustomerGender = gender; }

    int WhichStation = 0;
    int ChairIndex = 0;
    int CustomerTag = -1;
    std::uint8_t ChairFlag = 1;
    int CustomerActivity = -1;
    bool ChairBusy = false;
    int CustomerGender = 0;
};
