layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform mat4 u_Projector;
out vec4 v_ProjPos;
out vec3 v_WorldPos;
out vec3 v_Normal;

void main() {
    vec4 wp = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_ProjPos = u_Projector * wp;
    gl_Position = u_ViewProj * wp;
}
