// Uniforms every scene shader shares. Lights are packed four vectors each:
//   pos:    xyz position (or unused), w type (0 directional, 1 point, 2 spot, 3 area)
//   color:  rgb colour x intensity, w range
//   dir:    xyz forward direction, w cosine of the outer spot cone
//   params: x cosine of the inner cone, y 1 = per-vertex, z 1 = uses the shadow map
#define MAX_LIGHTS 8
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPos;
uniform vec3 u_Ambient;
uniform int u_LightCount;
uniform vec4 u_LightPos[MAX_LIGHTS];
uniform vec4 u_LightColor[MAX_LIGHTS];
uniform vec4 u_LightDir[MAX_LIGHTS];
uniform vec4 u_LightParams[MAX_LIGHTS];
// x mode (0 off, 1 linear, 2 exp, 3 exp2), y start, z end, w density
uniform vec4 u_FogParams;
uniform vec3 u_FogColor;

vec3 EvalLight(int i, vec3 P, vec3 N, float shadow) {
    vec4 lp = u_LightPos[i];
    vec4 lc = u_LightColor[i];
    vec4 ld = u_LightDir[i];
    vec3 L;
    float att = 1.0;
    if (lp.w < 0.5) {
        L = -ld.xyz;
    } else {
        vec3 d = lp.xyz - P;
        float dist2 = max(dot(d, d), 1e-6);
        L = d * inversesqrt(dist2);
        float x = dist2 / (lc.w * lc.w);
        float f = clamp(1.0 - x, 0.0, 1.0);
        att = f * f / (1.0 + 3.0 * x);
        if (lp.w > 1.5 && lp.w < 2.5) {
            att *= smoothstep(ld.w, u_LightParams[i].x, dot(-L, ld.xyz));
        } else if (lp.w > 2.5) {
            att *= max(dot(-L, ld.xyz), 0.0);
        }
    }
    return lc.rgb * (max(dot(N, L), 0.0) * att * shadow);
}

vec3 ApplyFog(vec3 c, vec3 P) {
    if (u_FogParams.x < 0.5) return c;
    float dist = length(P - u_CameraPos);
    float f;
    if (u_FogParams.x < 1.5) {
        f = (u_FogParams.z - dist) / max(u_FogParams.z - u_FogParams.y, 1e-4);
    } else if (u_FogParams.x < 2.5) {
        f = exp(-u_FogParams.w * dist);
    } else {
        float e = u_FogParams.w * dist;
        f = exp(-e * e);
    }
    return mix(u_FogColor, c, clamp(f, 0.0, 1.0));
}
