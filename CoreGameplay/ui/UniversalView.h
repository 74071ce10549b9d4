#pragma once
// The always-present strip with the player's star and heart counts ("x12", "x5").
#include "CoreGameplay/screens/UIItemCountControler.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class UniversalView : public View {
public:
    Ref<TextLabel> m_StarCountText;
    Ref<TextLabel> m_HeartCountText;  ///< may be absent
    /// The hearts readout's counter (it shows and stores the count); without one the text above
    /// is written here.
    Ref<UIItemCountControler> m_HeartCounter;

    int StarsCount() const { return m_StarCount; }
    /// Stores the count and shows it as "x" + count.
    void SetStarsCount(int count);
    int HeartsCount() const { return m_HeartsCount; }
    /// Stores the count, writes it to the save store's hearts and shows it as "x" + count.
    void SetHeartsCount(int count);

protected:
    /// Shows the stored star total.
    void OnEnable() override;

private:
    int m_StarCount = 0;
    int m_HeartsCount = 0;
};

}  // namespace lumen
