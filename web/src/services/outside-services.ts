// The outside services the page talks to. The values live in the JSON file
// beside this one, which the native build also reads to write the page's
// connect-src, so the page's requests and its policy name the same origins.
import services from "./outside-services.json";

/** The code-hosting service's REST origin, where the release feed lives. */
export const RELEASE_API_ORIGIN: string = services.releaseApiOrigin;
/** The code-hosting service's web site, where release pages live. */
export const RELEASE_WEB_ORIGIN: string = services.releaseWebOrigin;
/** The program's repository on the code-hosting service, owner and name. */
export const RELEASE_REPO: string = services.releaseRepo;
/** The versioned JSON media type the release feed is asked for. */
export const RELEASE_MEDIA_TYPE: string = services.releaseMediaType;
/** The list of releases: the answer whenever no better page is known. */
export const RELEASES_PAGE_URL = `${RELEASE_WEB_ORIGIN}/${RELEASE_REPO}/releases`;
/** The weather forecast service. */
export const FORECAST_ORIGIN: string = services.forecastOrigin;
/** The weather service's city search. */
export const GEOCODING_ORIGIN: string = services.geocodingOrigin;
/** The operating system store's product page of the program. */
export const STORE_PRODUCT_URL = `ms-windows-store://pdp/?productid=${encodeURIComponent(services.storeProductId)}`;
