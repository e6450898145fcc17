// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace hf {

// What a layer above the store keeps of the open database (the calculated months), held by
// the store without knowing it. Whatever belongs to one database must neither be shown for
// nor written back into another: the store makes it forget at every opening and at the end.
class DerivedState {
public:
    virtual ~DerivedState() = default;
    virtual void forget() = 0;

protected:
    DerivedState() = default;
    DerivedState(const DerivedState&) = delete;
    DerivedState& operator=(const DerivedState&) = delete;
};

} // namespace hf
