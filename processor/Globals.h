#pragma once

#include <juce_core/juce_core.h>

#include "dsp/EngineTables.h"

// Shared constants of the whole program. Every constant is one object for the
// whole program (inline variables), built before main() runs; none of them is
// read by another static initialiser.

// Parameter identifiers: "kt_morvane_" + control + kind ("_sldr" continuous or
// stepped, "_btn" switch, "_val" read-out). They are what hosts and stored
// states know a parameter by: never change one.
inline const juce::String pGRMeter{"kt_morvane_gainreduction_val"}; // created under AAX only
inline const juce::String pInfoDump{"kt_morvane_infodump_btn"};
inline const juce::String pBypassBtn{"kt_morvane_bypass_btn"};
inline const juce::String pPhaseBtn{"kt_morvane_phaseflip_btn"};
inline const juce::String pSCBtn{"kt_morvane_sc_btn"};
inline const juce::String pAttackSldr{"kt_morvane_attack_sldr"};
inline const juce::String pReleaseSldr{"kt_morvane_release_sldr"};
inline const juce::String pRatioSldr{"kt_morvane_ratio_sldr"};
inline const juce::String pInSldr{"kt_morvane_in_sldr"};
inline const juce::String pOutSldr{"kt_morvane_out_sldr"};
inline const juce::String pMixSldr{"kt_morvane_mix_sldr"};
inline const juce::String pScHpfFreq{"kt_morvane_schpf_freq_sldr"};
inline const juce::String pOSBtn{"kt_morvane_os_btn"};
inline const juce::String pOSTypeSldr{"kt_morvane_ostype_sldr"};
inline const juce::String pSubBtn{"kt_morvane_sub_btn"};
inline const juce::String pHammerBtn{"kt_morvane_hammer_btn"};

namespace Globals
{
// Names, extension and the state tree's type.
inline const juce::String PresetExtention{".MorvanePreset"}; // dot included
inline const juce::String PluginNameInPresetFile{"MRVN"};    // root tag of state bytes and preset files
inline const juce::String ProjectName{"Morvane"};
inline const juce::String PluginFolderName{"Morvane"};
// The maker's folder that holds the product folder, in the shared documents
// and application-support folders alike.
inline const juce::String CompanyFolderName{"Kestrune"};

// Settings entries: children of type pEXTRATree with the properties "id" and "value".
inline const juce::String pEXTRATree{"EXTRA"};
inline const juce::String pVersion{"kt_morvane_version"};
inline const juce::String pRedDotState{"kt_morvane_reddotstate"};
inline const juce::String pWindowHeight{"kt_morvane_height"};
inline const juce::String pWindowWidth{"kt_morvane_width"};
inline const juce::String pThemeBtn{"kt_morvane_theme_btn"};
inline const juce::String pThemeOpt{"kt_morvane_globaltheme_opt"};
inline const juce::String pPresetName{"kt_morvane_presetname"};
inline const juce::String pGlobalLabelBtn{"kt_z614_glbl_btn"};

// Stepped controls, indexed by the control's step.
inline const juce::Array<juce::String> ratioLabelPointsArray{"1.5", "2.5", "4", "7", "10", "20", "40"};
inline const juce::Array<int> sideChainHpfLabelPointsArray{0, 10, 20, 30, 50, 70, 80, 130, 220, 350}; // Hz
inline const juce::Array<float> ratioStepValues{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
inline const juce::Array<float> schpStepValues{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};

enum class LevelType
{
    Rms = 0,
    Peak = 2
};
} // namespace Globals
