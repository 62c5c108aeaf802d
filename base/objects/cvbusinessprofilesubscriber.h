/*
 * Offers a base whose callback can be overridden to follow one profile; the object registers
 * through setOwner() and leaves when destroyed.
 */
#pragma once

namespace cvd::base {

class CVBusinessProfileOwner;

// Hears of changes of one person's business profile.
class CVBusinessProfileSubscriber
{
public:
    CVBusinessProfileSubscriber() = default;
    virtual ~CVBusinessProfileSubscriber();

    // The owner stores the raw address, so a copy would point at an owner that does not know it.
    CVBusinessProfileSubscriber(const CVBusinessProfileSubscriber&) = delete;
    CVBusinessProfileSubscriber& operator=(const CVBusinessProfileSubscriber&) = delete;

    CVBusinessProfileOwner* owner() const { return m_owner; }
    // Null detaches; the owner's destructor passes null as well.
    void setOwner(CVBusinessProfileOwner* owner);

    virtual void onBusinessProfileChanged() {}

private:
    CVBusinessProfileOwner* m_owner = nullptr;
};

} // namespace cvd::base
