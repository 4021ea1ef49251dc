#include "common.glsl"
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform vec4 u_MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_VertexLight;

void main() {
    vec4 wp = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_UV = a_UV * u_MainTex_ST.xy + u_MainTex_ST.zw;
    v_Color = a_Color;
    vec3 vl = vec3(0.0);
    for (int i = 0; i < u_LightCount; ++i)
        if (u_LightParams[i].y > 0.5) vl += EvalLight(i, wp.xyz, v_Normal, 1.0);
    v_VertexLight = vl;
    gl_Position = u_ViewProj * wp;
}
