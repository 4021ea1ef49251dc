#include "common.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_VertexLight;
uniform vec4 u_Color;
uniform vec4 u_EmissionColor;
uniform float u_Cutoff;
uniform sampler2D u_MainTex;
uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // x on, y strength
out vec4 o_Color;

float Shadow(vec3 P) {
    if (u_ShadowParams.x < 0.5) return 1.0;
    vec4 sp = u_ShadowMatrix * vec4(P, 1.0);
    if (sp.w <= 0.0) return 1.0;
    vec3 c = sp.xyz / sp.w;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    return mix(1.0, texture(u_ShadowMap, c), u_ShadowParams.y);
}

void main() {
    vec4 albedo = texture(u_MainTex, v_UV) * u_Color * v_Color;
#ifdef ALPHA_TEST
    if (albedo.a < u_Cutoff) discard;
#endif
    vec3 N = normalize(v_Normal);
    if (!gl_FrontFacing) N = -N;
    vec3 light = u_Ambient + v_VertexLight;
    for (int i = 0; i < u_LightCount; ++i) {
        if (u_LightParams[i].y > 0.5) continue;
        float sh = u_LightParams[i].z > 0.5 ? Shadow(v_WorldPos) : 1.0;
        light += EvalLight(i, v_WorldPos, N, sh);
    }
    vec3 c = albedo.rgb * light + u_EmissionColor.rgb;
    c = ApplyFog(c, v_WorldPos);
#ifdef TRANSPARENT
    o_Color = vec4(c, albedo.a);
#else
    o_Color = vec4(c, 1.0);
#endif
}
