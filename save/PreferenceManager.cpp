/*
 * Any nonzero value given to SetAdsStatus makes GetAdsStatus false; 0 allows ads again.
 */
#include "save/PreferenceManager.h"

#include "platform/PlayerPrefs.h"

bool PreferenceManager::GetAdsStatus() {
  return engine::PlayerPrefs::GetInt(RemoveAds, 0) == 0;
}

void PreferenceManager::SetAdsStatus(int value) {
  engine::PlayerPrefs::SetInt(RemoveAds, value);
}
