#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/cards/skill_data.h"
#include "game/data/cards/status_type.h"
#include "game/ui/effects/vfx_controller.h"

namespace gemward {

// The table of effects. Its maps are keyed by effect name, or by the name of a status or trigger type.
class VFXData : public DataAsset {
 public:
  using Table = std::map<std::string, Template, std::less<>>;

  void Describe(Binder& binder) override;

  Table VFXs;
  Table skillVfxList;
  Table summonVfxList;
  std::map<StatusType, Template> statusVfxDict;
  std::map<TriggerType, Template> skillTriggeVfxDict;
  Template defualtStatusVfx;
  Template defualtSkillTriggerVfx;
};

// Finds and spawns effects, and keeps the one current skill effect. A name or type without an effect gives an
// empty handle and is no error.
class VFXManager : public Component {
 public:
  static inline Instance<VFXManager> instance;

  void SetVfxData(std::shared_ptr<const VFXData> data);
  void ReleaseResource() { SetVfxData(nullptr); }

  Template GetVFXTemplate(std::string_view name) const;
  Template GetSkillVFXTemplate(std::string_view name) const;
  Template GetSummonVFXTemplate(std::string_view name) const;
  Template GetStatusVFXTemplate(StatusType type) const;
  // A change of health and attack shows by its sign; for other types the two values do not count.
  Template GetStatusVFX(StatusType type, int buffHealthVal, int buffAtkVal) const;
  Template GetDefualtSkillTriggerVFXTemplate() const { return vfxData_->defualtSkillTriggerVfx; }
  Template GetTriggerTypeVFXTemplate(TriggerType type) const;

  // An effect with particles removes itself when they have played out, and then calls back.
  Ref<Node> SpawnVfxAtPosition(std::string_view name, Vec3 position, Action onDestroy = {});
  Ref<Node> SpawnVfxAtPosition(std::string_view name, Vec3 position, Vec3 eulerAngles, Action onDestroy = {});
  // Calls back after that time, and not at all when there is no such effect.
  Routine SpawnVfxAtPosition(std::string name, Vec3 position, float callbackTime, Action callback);

  // It becomes `currSkillVfx` unless `cloneOnly`. While one is current, that is returned in place of another.
  Ref<VfxController> SetupSkillVfx(std::string_view name, Vec3 position, bool isMine, bool cloneOnly = false);
  Ref<VfxController> SetupSkillVfx(const SkillData& skill, Vec3 position, bool isMine,
                                   bool cloneOnly = false) {
    return SetupSkillVfx(skill.effectName, position, isMine, cloneOnly);
  }
  // Gives up the current effect's charge.
  void CancelSkillVfx();

  // Until it raises its finish event.
  Ref<VfxController> currSkillVfx;

 private:
  void Awake() override { instance.ClaimPersistent(this); }
  void OnFinishSkillVfx(Ref<VfxController> controller);

  std::shared_ptr<const VFXData> vfxData_ = std::make_shared<VFXData>();
};

}  // namespace gemward
